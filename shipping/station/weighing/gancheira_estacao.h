#pragma once
// Hook labels: the boxes hanging on a hook, shipped (or reversed) with the hook's weight.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LeituraGancheira {
public:
    explicit LeituraGancheira(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The hook of the label; peso 0 when the weight is still to come.
    void lerEtiquetaGancheira(const std::string& codigo, double peso);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
