/*
 * Copies the station's state, open queries and screen controls into plain values, so that the
 * steps after a confirmation do not depend on what the station shows later. One PesagemDaEstacao
 * does the copying from a given context; the other only chooses the context, the running
 * confirmation's or one built from the stable weights. QuarteioDaEstacao makes the smaller copy
 * the quarter needs.
 */
#include "shipping/station/weighing/pesagem_confirmada.h"

#include "platform/core/text.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/contexto_confirmacao.h"

namespace korva::shipping {

PesagemConfirmada PesagemDaEstacao(TF_ExpedicaoNovoDetalhe& e, const ContextoConfirmacao& c) {
    const EstadoEstacao& s = e.estado;
    db::Query& produto = e.Q_DetalhesProduto;
    PesagemConfirmada v;
    v.peso_bruto = c.peso_bruto;
    v.peso_liquido = c.peso_liquido;
    v.produto_edit = core::plain_number(static_cast<double>(e.NumEdit3->GetValue()));
    v.codigo_produto = TextoConsulta(produto, "CODIGO_PRODUTO");
    v.sequencial_produto = NumeroConsulta(produto, "SEQUENCIAL_PRODUTO");
    v.sem_etiqueta = NumeroConsulta(produto, "PRODUTO_SEM_ETIQUETA") != 0;

    v.pedido = CampoConsulta(e.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    v.item = CampoConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    v.sequencial_produto_item = NumeroConsulta(e.Q_Itens, "SEQUENCIAL_PRODUTO");
    v.composicao_visivel = e.GB_Composicao->visible();
    v.composicao_capote = s.vComposicaoCapote;
    // Either flag picks the composition's row, so both must be set before this line reads them.
    db::Query& linha = v.composicao_visivel || v.composicao_capote ? e.Q_Composicao : e.Q_Itens;
    v.produto_linha = TextoConsulta(linha, "CODIGO_PRODUTO");
    v.sequencial_produto_linha = NumeroConsulta(linha, "SEQUENCIAL_PRODUTO");

    v.tara_edit = static_cast<double>(e.NumEdit2->GetValue());
    v.tara = s.valorTara;
    v.tara_produto = s.tara_produto;
    v.tara_caixa = s.taraCaixa;
    v.tara_embalagem = s.taraEmbalagem;
    v.pecas = static_cast<double>(e.NumEdit4->GetValue());
    v.lote = static_cast<double>(e.NumEdit1->GetValue());
    v.data_producao =
        e.AdrockDateTimeEdit1->has_date() ? e.AdrockDateTimeEdit1->date() : core::DateTime::today();

    // Filled by position: the order must follow the fields of CarcacaPesagem, where a swap of two
    // neighbours of one type would still compile.
    v.carcaca = {s.id_registro_abate, s.id_carcaca_pesagem, s.banda,
                 s.tipo_peca,         s.historico_estoque,  s.v_dataAbateEtiqueta};
    v.codigo = s.CodBarra;
    v.gancheira = c.codigoGancheira;
    v.quarteio = c.quarteio == DesfechoQuarteio::Gerado;
    // Judged on the trimmed code and only for a capital R, while v.codigo above keeps the text as
    // held.
    v.etiqueta_carcaca = core::trim(s.CodBarra).starts_with('R');
    v.texto_carcaca = e.Edit_Carcaca->text();

    v.painel_rastreabilidade = e.panel_rastreabilidade->visible();
    v.embarque_balanca = e.rbEmbarqueBalanca->checked();
    v.imprime_etiqueta = e.cbImprimeEtqAut->checked();
    v.imprime_cliente =
        e.cbImprimeEtiquetaCliente->checked() && e.cbImprimeEtiquetaCliente->visible();
    return v;
}

PesagemConfirmada PesagemDaEstacao(TF_ExpedicaoNovoDetalhe& e) {
    if (const ContextoConfirmacao* c = e.Confirmacao.Atual()) return PesagemDaEstacao(e, *c);
    // The hook and quarter fields keep the defaults of a new context; only the two weights are
    // filled.
    ContextoConfirmacao fora;
    fora.peso_bruto = e.estado.peso_bruto_estabilizado;
    fora.peso_liquido = e.estado.peso_liquido_estabilizado;
    return PesagemDaEstacao(e, fora);
}

QuarteioPesagem QuarteioDaEstacao(TF_ExpedicaoNovoDetalhe& e, double peso_liquido) {
    QuarteioPesagem q;
    q.produto_item = e.Q_Itens.field_as<std::string>("CODIGO_PRODUTO", "");
    q.composicao_visivel = e.GB_Composicao->visible();
    // An edit without a date gives null here, where the confirmed weighing takes today.
    q.data = e.AdrockDateTimeEdit1->has_date() ? core::Value(e.AdrockDateTimeEdit1->date())
                                               : core::Value();
    q.peso_liquido = peso_liquido;
    return q;
}

}  // namespace korva::shipping
