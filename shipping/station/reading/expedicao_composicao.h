#pragma once
// Shipping into items with a composition: the course step that takes the place of the item
// validation and the quantity decision for such an item. The box read is a child of the item's
// product; it ships into the item, which closes when its children are complete.
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ExpedicaoComposicao {
public:
    explicit ExpedicaoComposicao(TF_ExpedicaoNovoDetalhe& estacao);

    // False when it ended the read without a decision (its refusal done): then no customer
    // label and no refresh.
    bool ExpedeComposicao();
    // The child against the parent (the read's product) and the station's item; with expede
    // it also writes the record, closing the item when its children are complete. False when
    // refused; an error inside goes on to the caller.
    bool ValidaComposicaoExpedicao(const std::string& filho, bool expede);

    db::Query Q_FilhoDoFilho;
    db::Query Q_FilhoDoItem;
    db::Query Q_ValidaComposicao;
    db::Query Q_ExisteCompo;
    db::Query Q_LocalizaItem;
    db::Query Q_LocalizaCompo;
    db::Query Q_Filhos;

private:
    // The product shipped for the product read: a child of a child in scale mode, the direct
    // child it belongs through, or the stock entry's own of a capote weighed without labels.
    std::string ProdutoExpedido(double item);
    // The box above the maximum weight: the three weight options.
    bool AcimaDoMaximo(const std::string& expedido, double item);
    // Whether every child is complete (or, with ROMANEIO_COMPOSICAO 0, the first complete one),
    // the box of `filho` being shipped counted.
    bool FilhosCompletos(double item, const std::string& filho);
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
