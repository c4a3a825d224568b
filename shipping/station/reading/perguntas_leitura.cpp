/*
 * Passes the questions asked ahead on to the station and its units, first by box number, later by
 * product code; no answer is read here.
 */
#include "shipping/station/reading/perguntas_leitura.h"

#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

void PerguntasCaixaLida(TF_ExpedicaoNovoDetalhe& e, const std::string& numero_caixa) {
    e.PerguntaProdutoCaixaAntes(numero_caixa);
    e.PerguntaLoteEntradaAntes(numero_caixa, EmpresaDaLista());
}

void PerguntasItemCaixa(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo_produto) {
    // Without a product code there is no key to ask by, so neither unit is called.
    if (codigo_produto.empty()) return;
    e.Localizacao.PerguntaItemAntes(codigo_produto);
    e.Validacao.PerguntaItemAntes(e.Leitura.Atual(), codigo_produto);
}

}  // namespace korva::shipping
