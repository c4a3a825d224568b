#pragma once
// Vehicle capacity and the quantity decision: the course step that ships the box into its item
// through the writer, or refuses it.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class DecisaoQuantidade {
public:
    explicit DecisaoQuantidade(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read without a decision (its refusal done).
    bool DecideQuantidadeCaixa();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
