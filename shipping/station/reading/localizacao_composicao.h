#pragma once
// Composition lookups: where the box lookup and the composition grid stand for the product
// read.
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LocalizacaoComposicao {
public:
    explicit LocalizacaoComposicao(TF_ExpedicaoNovoDetalhe& estacao);

    // The box is looked up for the current item while the composition is shown, else for any.
    void Q_LocalizaBeforeOpen(db::Query& dataset);
    // Puts Q_Composicao on the composition child the label's product stands for: a child it
    // replaces through the substitute group first, then the child itself; when no child is
    // either, on a child that is a composition holding the product. Only in composition mode.
    void localizaComposicaoSimilar(const std::string& codigo_produto_lido,
                                   double sequencial_item_pedido);
    void localizaComposicaoVirtual(const std::string& codigo_produto_lido);
    // The composition row's product is shown.
    void Q_ComposicaoAfterScroll(db::Query& dataset);
    // Puts Q_Composicao on the sub-composition of the current item that holds the box's
    // product; none leaves it where it is (then false). Asks nothing while the grid has no rows.
    bool LocalizaComposicaoCaixa(const std::string& NumeroCaixa);

    db::Query Q_localizaComposicaoSimilares;
    db::Query Q_LocalizaComposicaoVirtual;

private:
    // Walks the rows and stands Q_Composicao on the first whose code it has.
    void PosicionaComposicao(db::Query& candidatos, const char* campo);
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
