#include "shipping/station/labels/perguntas_etiqueta.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/perguntas_antecipadas.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/perguntas_leitura.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping::perguntas_etiqueta {

namespace {

// The lookup of one field of the layout of `codigo`'s length, as LocalizaParametros and
// PosicoesCamposCodigo bind it.
void Campo(TF_ExpedicaoNovoDetalhe& e, double chave, const std::string& campo) {
    PerguntaAntes(e.Q_ParametoCodigoBarras, {{"CAMPO_CHAVE", core::Value(chave)},
                                             {"COLUNA_RELACIONADA", core::Value(campo)}});
}

// A statement of the box's checks, as they open it on a query of their own.
void Consulta(TF_ExpedicaoNovoDetalhe& e, const char* sql, const char* parametro,
              const std::string& valor) {
    db::Query q(e.Sessao(), frame::kDataBase);
    q.sql().set_text(sql);
    PerguntaAntes(q, {{parametro, core::Value(valor)}});
}

}  // namespace

void Produto(TF_ExpedicaoNovoDetalhe& e, const ProdutoEtiqueta& produto) {
    db::Database& banco = e.Sessao().database(frame::kDataBase);
    PerguntaAntesCom(banco, sql_etiquetas::kDiasValidade,
                     frame::TextoParametro(core::Value(produto.codigo_validade)));
    PerguntaAntesCom(banco, sql_etiquetas::kChaveProduto,
                     frame::TextoParametro(core::Value(produto.codigo_produto)));
}

void Campos(TF_ExpedicaoNovoDetalhe& e, double id_layout) {
    PerguntaAntes(e.Composicao.Q_Campos, {{"ID_LAYOUT_EXP", core::Value(id_layout)}});
}

void LayoutCodigo(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo, bool sem_entrada) {
    // The label looks its layout up by the code's size; the core by its trimmed length.
    Campo(e, static_cast<double>(codigo.size()), "");
    if (!sem_entrada) return;
    const auto chave = static_cast<double>(core::utf8_length(core::trim(codigo)));
    for (const char* campo :
         {"EAN13", "NUMERO_DECIMAIS", "CODIGO_FABRICA", "PESO_LIQUIDO", "DATA_PRODUCAO"})
        Campo(e, chave, campo);
}

void Nucleo(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo, bool imprime_empresa,
            const std::string& produto, bool sem_entrada) {
    db::Query& layout = e.Q_ParametoCodigoBarras;
    // Only the label's own lookup of every field, still held.
    const auto chave = static_cast<double>(core::utf8_length(core::trim(codigo)));
    if (!layout.active() || layout.is_empty() ||
        layout.param_by_name("CAMPO_CHAVE").value().as_float() != chave ||
        !layout.param_by_name("COLUNA_RELACIONADA").value().as_text().empty())
        return;
    // Read from the rows held, the cursor put back where it was.
    const int linha = layout.rec_no();
    const std::string ean = RecortaCampo(codigo, CampoDoLayout(e, "EAN13"));
    const std::string caixa = RecortaCampo(codigo, PosicaoNumeroCaixa(e, codigo, imprime_empresa));
    if (linha > 0) layout.set_rec_no(linha);
    if (caixa.empty()) return;
    e.PerguntaLoteEntradaAntes(caixa, EmpresaDaLista());
    if (sem_entrada && !ean.empty()) {
        Consulta(e, sql_verificacao::kLocalizaProduto, "CODIGO_BARRA", "%" + ean);
        Consulta(e, sql_verificacao::kLocalizaProduto, "CODIGO_BARRA", ean + "%");
        Consulta(e, sql_verificacao::kVerificaEstorno, "NUMERO_CAIXA", caixa);
    }
    PerguntasItemCaixa(e, produto);
}

}  // namespace korva::shipping::perguntas_etiqueta
