#pragma once
// Pallet labels at the station: the boxes of a pallet shipped box by box once every one passed,
// and a carcass pallet's boxes listed and then shipped with shares of one weighing.
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/resultado_pesagem.h"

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
    // Ships the listed carcass pallet's boxes with shares of the weighing's weight, each box a
    // unit of its own; the list is emptied and the station reset for the next weighing.
    ResultadoPesagem lerEtiquetasPalletTendal(const PesagemConfirmada& v);

    // The pallet's boxes, with the pallet's total weight on every row.
    db::Query Q_EtiquetasPallet;

private:
    // The pallet's checks over every box: true when all of them passed.
    bool PrimeiraPassagem();
    // Each box through the core; how many were shipped.
    int SegundaPassagem();
    // One listed carcass box with its share, committed or rolled back whole; true when the
    // core shipped it.
    bool ExpedeCaixaTendal(double share);
    // The closing of a tendal pallet's weighing, on every way out.
    void EncerraPalletTendal(bool imprime, const PesagemConfirmada& v);

    TF_ExpedicaoNovoDetalhe& e_;
};

// The share of each box of a pallet weighed as one: by its stock weight (equal shares when the
// total is 0), rounded to three decimals half to even; the last takes what the others leave.
std::vector<double> PartesPesoPallet(const std::vector<double>& pesos, double total, double peso);

// "Foram expedidas X de Y caixas!" when a unit of several boxes shipped only some of them.
void AvisaCaixasExpedidas(int expedidas, int total);

}  // namespace korva::shipping
