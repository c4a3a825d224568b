#pragma once
// A carcass pallet weighed as one: its listed boxes shipped into the current item, each with its
// share of the weighed weight and as a unit of its own, then the station reset for the next
// weighing.
#include <vector>

#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class EntradaProduto;
class EtiquetaCaixaPesada;
class GravacaoItemLote;
class LeituraCaixa;

class PesagemPalletTendal {
public:
    PesagemPalletTendal(const PartesPesagem& partes, LeituraCaixa& leitura,
                        GravacaoItemLote& gravacao, EtiquetaCaixaPesada& etiqueta,
                        EntradaProduto& entrada);

    // Ships the listed carcass pallet's boxes with shares of the weighing's weight, each box a
    // unit of its own; the list is emptied and the station reset for the next weighing.
    ResultadoPesagem lerEtiquetasPalletTendal(const PesagemConfirmada& v);

private:
    // One listed carcass box with its share, committed or rolled back whole; true when the
    // core shipped it.
    bool ExpedeCaixaTendal(double parte);
    // The closing of a tendal pallet's weighing, on every way out.
    void EncerraPalletTendal(bool imprime, const PesagemConfirmada& v);

    PartesPesagem p_;
    LeituraCaixa& leitura_;
    GravacaoItemLote& gravacao_;
    EtiquetaCaixaPesada& etiqueta_;
    EntradaProduto& entrada_;
};

// The share of each box of a pallet weighed as one: by its stock weight (equal shares when the
// total is 0), rounded to three decimals half to even; the last takes what the others leave.
std::vector<double> PartesPesoPallet(const std::vector<double>& pesos, double total, double peso);

}  // namespace korva::shipping
