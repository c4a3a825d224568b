/*
 * Copies the edits, the product query and the tares of the state into one value, changing none of
 * them, so later steps need not read the screen. The tares must have been calculated before, as
 * they are only copied.
 */
#include "shipping/station/weighing/valores_pesagem.h"

#include "platform/core/text.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/campos_consulta.h"

namespace korva::shipping {

ValoresPesagem ValoresDaPesagem(TF_ExpedicaoNovoDetalhe& e) {
    const EstadoEstacao& s = e.estado;
    db::Query& produto = e.Q_DetalhesProduto;
    ValoresPesagem v;
    v.produto_edit = core::plain_number(static_cast<double>(e.NumEdit3->GetValue()));
    v.codigo_produto = TextoConsulta(produto, "CODIGO_PRODUTO");
    v.sequencial_produto = NumeroConsulta(produto, "SEQUENCIAL_PRODUTO");
    v.sem_etiqueta = NumeroConsulta(produto, "PRODUTO_SEM_ETIQUETA") != 0;
    v.composicao_capote = s.vComposicaoCapote;
    v.tara_edit = static_cast<double>(e.NumEdit2->GetValue());
    // Already multiplied by the weighing factor, unlike tara_edit, which is the number as typed.
    v.tara = s.valorTara;
    v.tara_produto = s.tara_produto;
    v.tara_caixa = s.taraCaixa;
    v.tara_embalagem = s.taraEmbalagem;
    v.pecas = static_cast<double>(e.NumEdit4->GetValue());
    // An empty date edit means produced today.
    v.data_producao =
        e.AdrockDateTimeEdit1->has_date() ? e.AdrockDateTimeEdit1->date() : core::DateTime::today();
    return v;
}

}  // namespace korva::shipping
