#pragma once
// Substitution, contract, shipping criteria and weight limits of the box against its item: a
// course step, and the weight limits on their own for the composition step.
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ValidacaoProduto {
public:
    explicit ValidacaoProduto(TF_ExpedicaoNovoDetalhe& estacao);

    // False when it ended the read.
    bool ValidaProdutoItem();
    // The weight band of the product's box (kept in the read context) and its refusals: the
    // order's minimum, the product's own limits, the sales parameters' limit and minimum.
    // False when it ended the read.
    bool ValidaLimitesPeso(const std::string& codigo_produto);

    db::Query Q_Verifica;
    db::Query Q_Criterio;
    db::Query Q_PesoMinimo;
    db::Query Q_ValidaPesoProduto;

private:
    bool Substituicao();
    // Q_Localiza on the station's current item, the one a substitute ships into.
    void LocalizaItemAtual();
    bool Contrato();
    bool Criterios();
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
