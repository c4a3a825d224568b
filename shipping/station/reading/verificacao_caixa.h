#pragma once
// Stock checks and decoding of a box: the course's first two steps, on the read context. Each
// answers false when it ended the read (its refusal done).
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class VerificacaoCaixa {
public:
    explicit VerificacaoCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Box-level checks against the order and the box's shipping records.
    bool VerificaCaixaExpedicao();
    // Product, quantity, weight and dates from the box's stock entry.
    bool VerificaEstoqueCaixa();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
