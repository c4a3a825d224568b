#pragma once
// The small station dialogs the toolbar opens: the boxes shipped into an item, the load's
// shipped volumes, and the order's stoppages.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class DialogosEstacao {
public:
    explicit DialogosEstacao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    void MostraDetalhesItens(double sequencial_item_pedido);
    void MostraExpedidos(double sequencial_romaneio);
    void MostraParalisacao(double sequencial_pedido);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
