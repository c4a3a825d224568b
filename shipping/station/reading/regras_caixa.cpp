// Destination, order-category and weight-confirmation rules of a read box.
#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// The slaughter destination of the sales order behind the order's export (first container).
constexpr const char* kDestinoExportacao = R"(SELECT /*PRG #7843*/ OV.ID_DESTINO_ABATE
  FROM KORVA_VEN.CONTAINER C
  JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = C.ID_INVOICE
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
 WHERE C.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY C.ID_CONTAINER)";

// The analyses of the box's production order that the destination requires and that are in
// process ("P") or not released ("N").
constexpr const char* kAnalisesPendentes = R"(SELECT /*PRG #7843*/ DISTINCT
       A.ID_ANALISE_LABORATORIAL, LE.ID_TABELA_PCP, A.RESULTADO, T.DESCRICAO RESTRICAO,
       D.DESCRICAO DESTINO
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_PCP.ANALISE_LABORATORIAL_OP AO ON AO.ID_TABELA_PCP = LE.ID_TABELA_PCP
  JOIN KORVA_PCP.ANALISE_LABORATORIAL A ON A.ID_ANALISE_LABORATORIAL = AO.ID_ANALISE_LABORATORIAL
  JOIN KORVA_PCP.ANALISE_TIPO T ON T.ID_ANALISE_TIPO = A.ID_ANALISE_TIPO
  JOIN KORVA_PCP.ANALISE_TIPO_DESTINO TD ON TD.ID_ANALISE_TIPO = A.ID_ANALISE_TIPO
  JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = TD.ID_DESTINO_ABATE
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND TD.ID_DESTINO_ABATE = :ID_DESTINO_ABATE
   AND A.RESULTADO IN ('N', 'P')
 ORDER BY A.ID_ANALISE_LABORATORIAL)";

// A whole number as the messages show it.
std::string inteiro(const db::Field& f) {
    return std::to_string(f.as_integer());
}

}  // namespace

// Works in two steps: find the destination of the order's export, then look for analyses that bar
// the box's production order from it. Note the sense of the result: true means blocked, and the
// operator has already been told.
bool RegrasCaixa::CaixaBloqueadaAnaliseLaboratorial(const std::string& NumeroCaixa,
                                                    double SequencialPedido) {
    auto destino = db::query_value<double>(e_.Sessao(), frame::kDataBase, kDestinoExportacao,
                                           SequencialPedido);
    // An order with no export behind it has no destination to protect, so the box passes without
    // the second query.
    if (!destino) return false;

    db::Query q(e_.Sessao(), frame::kDataBase);
    q.sql().set_text(kAnalisesPendentes);
    q.param_by_name("NUMERO_CAIXA").set_as_string(NumeroCaixa);
    q.param_by_name("ID_DESTINO_ABATE").set_as_float(*destino);
    q.open();
    if (q.is_empty()) return false;

    // Several analyses may bar the box, but only the first row, the one with the lowest
    // ID_ANALISE_LABORATORIAL, is shown. One is enough to block.
    const std::string op = inteiro(q.field_by_name("ID_TABELA_PCP"));
    const std::string restricao = q.field_by_name("RESTRICAO").as_string();
    const std::string destino_texto = q.field_by_name("DESTINO").as_string();
    // The query lets through only "P" and "N", so whatever is not "P" here is "N". Both texts end
    // in an open bracket that the message closes after the restriction: OP 812 in process gives "A
    // OP 812 está em processo de Análise Laboratorial [...]".
    const std::string situacao = q.field_by_name("RESULTADO").as_string() == "P"
                                     ? " está em processo de Análise Laboratorial ["
                                     : " não foi liberada na Análise Laboratorial [";
    MensagemAviso("A caixa não pode ser expedida! A OP " + op + situacao + restricao +
                      "] para o destino " + destino_texto + " !",
                  14, true, false);
    return true;
}

void RegrasCaixa::VerificaDesclassificacaoDestino(int32_t IdLoteAbate, int32_t IdDestinoAbate,
                                                  std::string& Resultado) {
    // Resultado is overwritten on every call, and a missing value becomes an empty string, so a
    // name left by an earlier batch cannot survive.
    Resultado = db::query_value<std::string>(
                    e_.Sessao(), frame::kDataBase,
                    "SELECT korva_pec.desclassifica_destino_abate(:ID_LOTE_ABATE,0,"
                    ":ID_DESTINO_ABATE) DESCLASSIFICA_LOTE FROM DUAL",
                    static_cast<double>(IdLoteAbate), static_cast<double>(IdDestinoAbate))
                    .value_or("");
}

// The answer is kept under a key that includes the category, for example
// "GERA_CONSISTENCIA_ENTRADA 12", so categories do not share a result. A flag changed in the
// database is not seen until the connection is renewed.
bool RegrasCaixa::GeraConsistenciaEntrada(double SequencialCategoriaPedido) {
    // A category's rule is master data: asked once per connection, and the orders' moves ask
    // it often.
    db::Database& banco = e_.BancoEstacao();
    return banco
               .per_connection(
                   "GERA_CONSISTENCIA_ENTRADA " + core::plain_number(SequencialCategoriaPedido),
                   [&] {
                       // NVL covers a null flag and value_or a category that does not exist; both
                       // are stored as 0 and read as false.
                       return core::Value(
                           db::query_value<double>(
                               banco,
                               "SELECT /*PRG #7843*/ NVL(c.gera_consistencia_entrada,0) "
                               "gera_consistencia_entrada\n"
                               "  FROM KORVA_VEN.CATEGORIA_PEDIDO c\n"
                               " WHERE c.sequencial_categoria_pedido = "
                               ":SEQUENCIAL_CATEGORIA_PEDIDO",
                               SequencialCategoriaPedido)
                               .value_or(0));
                   })
               .as_float() != 0;
}

// Separators are dropped and case is ignored on both sides, so "12.ab/3-4" and "12AB34" match. The
// '#' maps to itself because Oracle's TRANSLATE gives null when its last argument is empty. An
// empty Cgc is null to Oracle and matches no company.
bool RegrasCaixa::EmpresaDoGrupo(const std::string& Cgc) {
    return db::query_value<double>(e_.Sessao(), frame::kDataBase,
                                   "SELECT /*PRG #7843*/ CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA\n"
                                   // Whole but for separators: letters count.
                                   " WHERE UPPER(TRANSLATE(CGC, '#./- ', '#')) = "
                                   "UPPER(TRANSLATE(:CGC, '#./- ', '#'))",
                                   Cgc)
        .has_value();
}

// Confirmation is asked only when the list parameter is on, the open product is classified "CCO",
// the company has no exemption row for it and the station has a scale. Q_DetalhesProduto must
// already be on the product passed in, because the classification comes from its current row.
void RegrasCaixa::DefineConfirmacaoPesoTendal(const std::string& CodigoProduto) {
    double confirma = 0;
    const bool parametro = NumeroCampo(CampoParametrosLista("CONFIRMA_PESO_EXPEDICAO_TENDAL")) != 0;
    const bool carcaca =
        e_.Q_DetalhesProduto.active() && !e_.Q_DetalhesProduto.is_empty() &&
        e_.Q_DetalhesProduto.field_by_name("TIPO_CLASSIFICACAO").as_string() == "CCO";
    if (parametro && carcaca) {
        db::Query& q = Q_ParametroExpedicaoTendal;
        q.reopen({{"CODIGO_EMPRESA", CampoEmpresaLista("CODIGO_EMPRESA")},
                  {"CODIGO_PRODUTO", core::Value(CodigoProduto)}});
        // A row in this table is an exemption, so finding one gives 0 and finding none gives 1. It
        // is read before the close, while the result is still there.
        confirma = q.is_empty() ? 1 : 0;
        q.close();
    }
    // A station without a scale has nothing to confirm with.
    if (!e_.qryBalanca.active() || e_.qryBalanca.is_empty()) confirma = 0;
    // Written on every path, zero included, so the setting of the previous product does not carry
    // over to this one.
    e_.estado.v_confirma_peso_expedicao = confirma;
}

// Bound to Q_DetalhesProduto's after_open by the constructor, so the confirmation is worked out
// again each time the product details are opened. The dataset passed in is the same one
// DefineConfirmacaoPesoTendal reads the classification from.
void RegrasCaixa::Q_DetalhesProdutoAfterOpen(db::Query& dataset) {
    DefineConfirmacaoPesoTendal(dataset.field_by_name("CODIGO_PRODUTO").as_string());
}

}  // namespace korva::shipping
