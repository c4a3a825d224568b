#pragma once
// Substitution, contract, shipping criteria and weight limits of the box against its item: a
// course step, and the weight limits on their own for the composition step.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::shipping {

class LocalizacaoItem;

class ValidacaoProduto {
public:
    ValidacaoProduto(const PartesCurso& partes, LocalizacaoItem& localizacao);

    // Refused when the box does not fit its item (or the operator left the substitution).
    Passo ValidaProdutoItem(const LeituraAtual& leitura);
    // The weight band of the product's box (kept in the read context) and its refusals: the
    // order's minimum, the product's own limits, the sales parameters' limit and minimum.
    Passo ValidaLimitesPeso(const LeituraAtual& leitura, const std::string& codigo_produto);
    // Asks ahead (perguntas_antecipadas.h) the current item's rules and the product's weight
    // rules, as the step asks them once the station stands on the item that takes the box.
    void PerguntaItemAntes(const LeituraAtual& leitura, const std::string& codigo_produto);

    db::Query Q_Verifica;
    db::Query Q_Criterio;
    db::Query Q_PesoMinimo;
    db::Query Q_ValidaPesoProduto;

private:
    Passo Substituicao(const LeituraAtual& leitura);
    // Q_Localiza on the station's current item, the one a substitute ships into.
    void LocalizaItemAtual(const ContextoLeitura& c);
    Passo Contrato(const LeituraAtual& leitura);
    Passo Criterios(const LeituraAtual& leitura);
    PartesCurso p_;
    LocalizacaoItem& localizacao_;
};

}  // namespace korva::shipping
