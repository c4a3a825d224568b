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

// --- weighing: the confirmation ------------------------------------------------------------

ConfirmacaoPesagem::ConfirmacaoPesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.B_Confirma->on_click = [this](ui::Component& s) { B_ConfirmaClick(&s); };
}

// A confirmed weight makes no box yet.
void ConfirmacaoPesagem::B_ConfirmaClick(ui::Component*) {}

// --- dialogs: the small station dialogs ------------------------------------------------------

void DialogosEstacao::MostraDetalhesItens(double) {}
void DialogosEstacao::MostraExpedidos(double) {}

}  // namespace korva::shipping
