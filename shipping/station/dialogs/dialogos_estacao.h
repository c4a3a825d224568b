#pragma once
// The small station dialogs the toolbar opens: the boxes shipped into an item, the load's
// shipped volumes, the order's stoppages, the product's physical stock and the label printer.
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class DialogosEstacao {
public:
    explicit DialogosEstacao(TF_ExpedicaoNovoDetalhe& estacao);

    void MostraDetalhesItens(double sequencial_item_pedido);
    void MostraExpedidos(double sequencial_romaneio);
    void MostraParalisacao(double sequencial_pedido);
    // Refused with its information box when the station shows no product.
    void B_EstoqueFisicoClick(ui::Component& sender);
    // The list's printer port; the station's own without a list.
    void b_impressoraClick(ui::Component& sender);
    // The customer labels again; the box field only when the customer layout takes a box.
    void btnEtiquetaClienteClick(ui::Component& sender);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
