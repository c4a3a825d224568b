#pragma once
// Quarters made at shipping: a carcass-quarter label becomes a stock box of its own, which the
// station then ships.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class QuarteioExpedicao {
public:
    explicit QuarteioExpedicao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Makes the quarter of the label and gives its product; false when it was refused.
    bool GerarQuarteioExpedicaoValidar(const std::string& etiqueta, const std::string& modo,
                                       std::string& produto);
    // The quarter of the weighed label in CodBarra, which it may replace by the quarter's box;
    // a refusal sets estado.quarteio_recusado.
    void GerarQuarteioExpedicao();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
