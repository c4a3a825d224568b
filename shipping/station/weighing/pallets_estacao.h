#pragma once
// Pallet labels at the station: the boxes of a pallet shipped box by box once every one passed,
// and a carcass pallet's boxes listed for its weighing (pallet_tendal.h ships them).
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class PalletsEstacao {
public:
    explicit PalletsEstacao(TF_ExpedicaoNovoDetalhe& estacao);

    // The pallet in CodBarra is a carcass pallet whose weight is confirmed: its boxes are in
    // cdsPalletTendal, their count in NumEdit4 and the first box's number in CodBarra (true).
    bool LerPalletTendal();
    // Ships the boxes of the pallet in CodBarra, each through the core, once all of them
    // passed the pallet's checks; gravou false when a check refused or a box was not shipped.
    void LerEtiquetaPallet();

    // The pallet's boxes, with the pallet's total weight on every row.
    db::Query Q_EtiquetasPallet;

private:
    // The pallet's checks over every box: true when all of them passed.
    bool PrimeiraPassagem();
    // Each box through the core; how many were shipped.
    int SegundaPassagem();

    TF_ExpedicaoNovoDetalhe& e_;
};

// "Foram expedidas X de Y caixas!" when a unit of several boxes shipped only some of them.
void AvisaCaixasExpedidas(int expedidas, int total);

}  // namespace korva::shipping
