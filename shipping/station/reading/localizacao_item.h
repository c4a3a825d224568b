#pragma once
// Order-item matching: the course step that finds the order item taking the box read, with
// the oldest-stock rules and palletization.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LocalizacaoItem {
public:
    explicit LocalizacaoItem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read.
    bool LocalizaItemCaixa();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
