#pragma once
// The weighing confirmation: the confirm button's handler, which makes and ships the box of a
// confirmed weight.
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ConfirmacaoPesagem {
public:
    // Binds B_Confirma's click to B_ConfirmaClick.
    explicit ConfirmacaoPesagem(TF_ExpedicaoNovoDetalhe& estacao);

    void B_ConfirmaClick(ui::Component* sender);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
