#pragma once
// The box read's questions asked ahead (perguntas_antecipadas.h), each where its keys are
// known and before the request the chain sends next, bound as the step that asks them binds
// them: a question whose binds differ where the chain reaches it is simply asked there.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// By the box number, once the label's layout cut it: the box's entry with its product (for the
// item that takes it) and its stock entry in Q_LoteEntrada.
void PerguntasCaixaLida(TF_ExpedicaoNovoDetalhe& e, const std::string& numero_caixa);
// By the box's product, once the station stands on the item that takes it: the item with its
// line, the current item's criterion and campaign, its rules and the product's weight rules.
void PerguntasItemCaixa(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo_produto);

}  // namespace korva::shipping
