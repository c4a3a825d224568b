#pragma once
// Hook labels: the boxes hanging on a hook, shipped (or reversed) with the hook's weight, all
// of them or none.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class EstornoCaixa;
class EtiquetasCliente;
class LeituraCaixa;

class LeituraGancheira {
public:
    LeituraGancheira(const PartesPesagem& partes, LeituraCaixa& leitura, EstornoCaixa& reversao,
                     EtiquetasCliente& etiquetas);

    // The hook of the label ("G" and its number); its weight, weighed, shared equally among its
    // boxes (0 when read: each box at its own weight). Every box recorded is committed, else none;
    // the orders are reopened on the same order, the hook label printed when asked, and
    // gancheiraEmCurso is clear on every exit. In reversal mode a hook of more boxes than remain to
    // be reversed is refused before anything is reversed; a hook rolled back gives back the
    // reversals it counted.
    ResultadoPesagem lerEtiquetaGancheira(const PesagemGancheira& gancheira);
    // While a hook ships: its boxes take the shares of a weighed weight. A hook read without
    // one (weight 0 handed in) ships each box at its stock entry's weight instead.
    bool RepartePeso() const;

    // The hook's boxes not shipped (shipped, in reversal), with their count on every row.
    db::Query Q_EtiquetasGancheira;

private:
    // The boxes of the hook through the core, first to last; how many were recorded.
    int ExpedeCaixas(double peso);
    void ReabrePedidos();

    PartesPesagem p_;
    LeituraCaixa& leitura_;
    EstornoCaixa& reversao_;
    EtiquetasCliente& etiquetas_;
    // A weight was handed in: set for the length of lerEtiquetaGancheira, as gancheiraEmCurso.
    bool reparte_ = false;
};

}  // namespace korva::shipping
