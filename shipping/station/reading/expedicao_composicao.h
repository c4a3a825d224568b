#pragma once
// Shipping into items with a composition: the course step that takes the place of the item
// validation and the quantity decision for such an item.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ExpedicaoComposicao {
public:
    explicit ExpedicaoComposicao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read without a decision (its refusal done).
    bool ExpedeComposicao();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
