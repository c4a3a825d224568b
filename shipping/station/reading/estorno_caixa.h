#pragma once
// Reversal of a shipped box: what a read does in reversal mode. The box's records in the order
// go to the reversal table, its item is reopened, the box goes back to its shelf place, its
// quarters are stamped and the stock entry the shipping made is removed, in one unit of work.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EstornoCaixa {
public:
    explicit EstornoCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Reverses the box of the read context. False when it refused the read (an invoiced order,
    // a remittance import, a box not shipped): nothing changed, no refresh to follow.
    bool EstornaCaixaLida();

    // Reverses the shipped line of a product without labels whose batch id is IdLote (a code
    // typed in manual entry that fits no barcode layout). False when there is none: nothing done.
    bool EstornaItemSemEtiqueta(const std::string& IdLote);

private:
    // The product whose composition children of the box's prefix go back with it; empty: the
    // box alone.
    std::string ProdutoComposicao() const;
    // Back to shipping mode once the chosen number of boxes is reversed.
    void ContaEstorno();

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
