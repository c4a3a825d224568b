#pragma once
// Hook labels: the boxes hanging on a hook, shipped (or reversed) with the hook's weight, all
// of them or none.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LeituraGancheira {
public:
    explicit LeituraGancheira(TF_ExpedicaoNovoDetalhe& estacao);

    // The hook of the label ("G" and its number); peso, 0 when read, shared equally among its
    // boxes. Every box recorded is committed, else none; the orders are reopened on the same
    // order, the hook label printed when asked, and pesandoGancheira is clear on every exit.
    // In reversal mode a hook of more boxes than remain to be reversed is refused before
    // anything is reversed; a hook rolled back gives back the reversals it counted.
    ResultadoPesagem lerEtiquetaGancheira(const std::string& codigo, double peso);

    // The hook's boxes not shipped (shipped, in reversal), with their count on every row.
    db::Query Q_EtiquetasGancheira;

private:
    // The boxes of the hook through the core, first to last; how many were recorded.
    int ExpedeCaixas(double peso);
    void ReabrePedidos();

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
