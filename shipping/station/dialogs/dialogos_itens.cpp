// The station's item and load details, its printer and the customer-label reprint: screens shown
// modally on the station.
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"
#include "shipping/station/dialogs/detalhe_itens_dialogo.h"
#include "shipping/station/dialogs/dialogos_estacao.h"
#include "shipping/station/dialogs/expedidos_dialogo.h"
#include "shipping/station/dialogs/impressora_dialogo.h"
#include "shipping/station/dialogs/imprime_etiqueta_cliente.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

// The heading and the remainder come from the current row of Q_Itens, while the boxes come from
// the argument, so the two agree only when the argument is that row's item. With Q_Itens closed or
// empty the remainder stays 0 and the heading keeps its initial text.
void DialogosEstacao::MostraDetalhesItens(double sequencial_item_pedido) {
    auto tela = ui::make_owned<TF_ExpedicaoNovoDetalheItens>(&e_, e_.Sessao());
    db::Query& itens = e_.Q_Itens;
    if (itens.active() && !itens.is_empty()) {
        tela->restante = NumeroCampo(itens.field_by_name("RESTANTE").value());
        // Every unit other than the exact text "Peso" is counted in units, and this decides which
        // way the footer converts the remainder.
        tela->por_unidade = itens.field_by_name("UNIDADE").as_string() != "Peso";
        tela->lblProduto->set_caption(itens.field_by_name("CODIGO_PRODUTO").as_string() + " - " +
                                      itens.field_by_name("DESCRICAO_PRODUTO").as_string());
    }
    db::Query& q = tela->Q_Item_Pedido_Lote;
    q.close();
    q.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(sequencial_item_pedido);
    // Opening fires the handler that fills the footer, so it has to follow the assignments above.
    q.open();
    tela->show_modal();
}

void DialogosEstacao::MostraExpedidos(double sequencial_romaneio) {
    auto tela = ui::make_owned<TF_Expedidos>(&e_, e_.Sessao());
    // The load has to be set before show_modal, which holds this method until the screen closes.
    tela->vSequencialRomaneio = sequencial_romaneio;
    tela->show_modal();
}

void DialogosEstacao::b_impressoraClick(ui::Component&) {
    std::string* porta = PortaImpressoraLista();
    auto tela = ui::make_owned<TF_ExpedicaoNovoDetalheImpressora>(
        &e_, porta != nullptr ? *porta : e_.estado.porta_impressora);
    e_.PassoModal([&] { return tela->show_modal(); });
}

void DialogosEstacao::btnEtiquetaClienteClick(ui::Component&) {
    auto tela = ui::make_owned<TF_ExpedicaoNovoImprimeEtiquetaCliente>(e_);
    // Asked once, so that the caption and its field are shown or hidden together.
    const bool caixa = LayoutClientePedeCaixa(e_);
    tela->lbl_numEtiqueta->set_visible(caixa);
    tela->edtNumeroEtiqueta->set_visible(caixa);
    e_.PassoModal([&] { return tela->show_modal(); });
}

}  // namespace korva::shipping
