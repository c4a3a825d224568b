#pragma once
// Closing the current order item by hand: the user's password and right, the order's state,
// the item's boarding mode and, for an export container, the weight tolerance; then the
// closing block and the item's log.
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EncerramentoItem {
public:
    explicit EncerramentoItem(TF_ExpedicaoNovoDetalhe& estacao);

    void B_EncerraClick(ui::Component& sender);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
