#pragma once
// Pallet labels at the station: the boxes of a pallet shipped together, and a carcass pallet's
// labels loaded for their weighing.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class PalletsEstacao {
public:
    explicit PalletsEstacao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The pallet in CodBarra is a carcass pallet: its labels wait for the weighing (true).
    bool LerPalletTendal();
    // Ships the boxes of the pallet in CodBarra.
    void LerEtiquetaPallet();
    // Ships the tendal pallet's loaded labels with the weighed weight.
    void lerEtiquetasPalletTendal(const std::string& codigo, double peso);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
