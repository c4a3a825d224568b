#pragma once
// The box label of a box read at a scale station: the box is shipped and its label printed.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EtiquetaCaixaLida {
public:
    explicit EtiquetaCaixaLida(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The box in CodBarra.
    void GerarEtiquetaCaixaLida();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
