#pragma once
// The rows of a box's shipping record: the box as read, the hook product of a carcass with
// traceability labels, or the pieces of a capote, each with its label and its share of the
// weight.
#include <optional>
#include <string>
#include <vector>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

struct LinhaItemLote {
    std::string id_lote;
    std::string numero_caixa;
    double peso = 0;
    std::string codigo_produto;
    double id_lote_entrada = 0;  // a capote piece's label; 0 without one
};

// The rows for the read box (after the capote's check pass); nothing when that pass or a
// missing hook product refused the box (its message shown, the finisher called).
std::optional<std::vector<LinhaItemLote>> LinhasRegistro(TF_ExpedicaoNovoDetalhe& e);

// Shares peso over the rows by their percentages, 3 decimals, the remainder to the lowest box
// number: the rows sum to peso.
struct PecaCapote {
    double percentual = 0;
    std::string numero_caixa;
};
std::vector<double> PartesPeso(double peso, const std::vector<PecaCapote>& pecas);

}  // namespace korva::shipping
