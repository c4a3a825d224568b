#pragma once
// What the boxes of one weighing take from the station: the product weighed, its tares, its
// pieces, its production date and the composition it ships whole. Taken once, before the first
// box is made: a box shipped moves the station (the items' refresh puts the box's item and a
// child in the product edit and computes its tares again), and the next box of the same
// weighing still carries the weighing's values.
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

struct ValoresPesagem {
    // The product weighed: the product edit's code (its validity days date the boxes), its
    // details' code and key, and whether it ships without label.
    std::string produto_edit;
    std::string codigo_produto;
    double sequencial_produto = 0;
    bool sem_etiqueta = false;
    // The item's composition is shipped whole: each child a box of the weighing.
    bool composicao_capote = false;
    // The tare edit; the weighing's tare (the edit times its factor); the product's tares for
    // the pieces: the total, the box's and the packaging's.
    double tara_edit = 0;
    double tara = 0;
    double tara_produto = 0, tara_caixa = 0, tara_embalagem = 0;
    double pecas = 0;
    // The production date edit's date, today without one.
    core::DateTime data_producao;
};

// The weighing's values as the station holds them now.
ValoresPesagem ValoresDaPesagem(TF_ExpedicaoNovoDetalhe& e);

}  // namespace korva::shipping
