// The station's seams: routines declared in their units' headers and defined here with what
// the station does today, nothing or the share of the course it has. A routine that gets its
// whole body moves to its unit's folder and leaves this file (shipping/station/README.md lists
// them).
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// --- reading: vehicle capacity and the quantity decision -----------------------------------

// A complete item takes no more boxes; any other box is accepted, and a full item is closed
// by the refresh. A box the writer found taken meanwhile ends the read.
bool DecisaoQuantidade::DecideQuantidadeCaixa() {
    if (e_.Q_Itens.field_by_name("EXPEDIDO").as_float() == 1)
        return e_.Leitura.RecusaLeitura("A quantidade total desse produto já foi atingida !", 20);
    e_.Gravacao.GravaItemPedidoLote(true, false);
    ContextoLeitura& c = e_.Leitura.Contexto;
    c.sucesso = e_.estado.gravou;
    return !c.gravacao_recusada;
}

// --- reading: items with a composition -----------------------------------------------------

// Items with a composition are not shipped.
bool ExpedicaoComposicao::ExpedeComposicao() {
    e_.FinalizaGravacao(false);
    return false;
}

// --- reading: carcass and product entry ----------------------------------------------------

void EntradaProduto::NumEdit3Exit(ui::Component*) {}
void EntradaProduto::ExibeProdutoItem() {}
void EntradaProduto::ExibeProdutoComposicao() {}

// --- weighing: scale choice and connection -------------------------------------------------

void ConexaoBalanca::PreparaModoPesagem() {}

// --- dialogs: the small station dialogs ------------------------------------------------------

void DialogosEstacao::MostraDetalhesItens(double) {}
void DialogosEstacao::MostraExpedidos(double) {}

}  // namespace korva::shipping
