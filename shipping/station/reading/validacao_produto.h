#pragma once
// Substitution, contract, shipping criteria and weight limits of the box against its item: a
// course step.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ValidacaoProduto {
public:
    explicit ValidacaoProduto(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read.
    bool ValidaProdutoItem();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
