#pragma once
// Shipping into items with a composition: the course step that takes the place of the item
// validation and the quantity decision for such an item. The box read is a child of the item's
// product; it ships into the item, which closes when its children are complete.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::shipping {

class DecisaoQuantidade;
class ValidacaoProduto;

class ExpedicaoComposicao {
public:
    ExpedicaoComposicao(const PartesCurso& partes, DecisaoQuantidade& decisao,
                        ValidacaoProduto& validacao);

    // Decided (the customer label and the refresh follow) or refused; never Segue.
    Passo ExpedeComposicao(const LeituraAtual& leitura);
    // The child against the parent (the read's product) and the station's item: Segue when it
    // may ship; with expede it also writes the record, closing the item when its children are
    // complete. An error inside goes on to the caller.
    Passo ValidaComposicaoExpedicao(const LeituraAtual& leitura, const std::string& filho,
                                    bool expede);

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
    std::string ProdutoExpedido(const ContextoLeitura& c, double item);
    // The box above the maximum weight: the three weight options.
    Passo AcimaDoMaximo(const LeituraAtual& leitura, const std::string& expedido, double item);
    // Whether every child is complete (or, with ROMANEIO_COMPOSICAO 0, the first complete one),
    // the box of `filho` being shipped counted.
    bool FilhosCompletos(double item, const std::string& filho);

    PartesCurso p_;
    DecisaoQuantidade& decisao_;
    ValidacaoProduto& validacao_;
};

}  // namespace korva::shipping
