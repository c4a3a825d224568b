#pragma once
// Composition lookups: where the box lookup and the composition grid stand for the product
// read.
#include <string>

namespace korva::db {
class Query;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LocalizacaoComposicao {
public:
    explicit LocalizacaoComposicao(TF_ExpedicaoNovoDetalhe& estacao);

    // The box is looked up for the current item while the composition is shown, else for any.
    void Q_LocalizaBeforeOpen(db::Query& dataset);
    // Puts Q_Composicao on the composition child the label's product stands for.
    void localizaComposicaoSimilar(const std::string& codigo_produto_lido,
                                   double sequencial_item_pedido);
    // Puts Q_Composicao on the sub-composition of the current item that holds the box's
    // product; none leaves it where it is. Asks nothing while the grid has no rows.
    void LocalizaComposicaoCaixa(const std::string& NumeroCaixa);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
