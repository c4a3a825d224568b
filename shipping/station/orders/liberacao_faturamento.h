#pragma once
// Releasing the current order to invoicing: its shipped flag recomputed from its items, then
// the station moves past it when it is shipped.
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LiberacaoFaturamento {
public:
    explicit LiberacaoFaturamento(TF_ExpedicaoNovoDetalhe& estacao);

    // Errors reach the module's error form.
    void b_liberar_faturamentoClick(ui::Component& sender);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
