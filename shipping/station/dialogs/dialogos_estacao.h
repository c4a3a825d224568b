#pragma once
// The small station dialogs the toolbar opens: the boxes shipped into an item, the load's
// shipped volumes, the order's stoppages and the product's physical stock.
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

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
