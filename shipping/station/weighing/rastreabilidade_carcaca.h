#pragma once
// Carcass traceability at weighing: the lot a weighed carcass part comes from.
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RastreabilidadeCarcaca {
public:
    explicit RastreabilidadeCarcaca(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The exit of the lot edit.
    void NumEdit1Exit(ui::Component* sender);
    // The carcass lot of the weighing: draws the traceability list; clears etiqueta_lida when
    // it refused.
    void lerEtiquetaRastreabilidade();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
