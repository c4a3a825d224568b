#pragma once
// Carcass traceability at weighing: the lot a weighed carcass part comes from.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RastreabilidadeCarcaca {
public:
    explicit RastreabilidadeCarcaca(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The carcass lot of the weighing: draws the traceability list; clears etiqueta_lida when
    // it refused.
    void lerEtiquetaRastreabilidade();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
