#pragma once
// Reversal of a shipped box: what a read does in reversal mode.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EstornoCaixa {
public:
    explicit EstornoCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Reverses the box of the read context.
    void EstornaCaixaLida();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
