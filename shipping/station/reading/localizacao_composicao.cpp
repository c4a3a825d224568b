/*
 * Puts the composition grid's dataset, Q_Composicao, on the row that a read product or box stands
 * for, and ties the box lookup to the current item. The constructor hooks two events of the
 * station's datasets: one fills the item parameter before Q_Localiza opens, the other shows the
 * product when Q_Composicao scrolls. A read product goes through the substitute query first and
 * through the virtual one only when the first returns no rows; a box has a query of its own.
 */
#include "shipping/station/reading/localizacao_composicao.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

namespace {

// The children of the item's composed product that the product read replaces through their
// substitute group, then the child that is the product itself.
constexpr const char* kLocalizaComposicaoSimilares = R"(SELECT /*PRG #7843*/
       X.CODIGO_PRODUTO_COMPOSICAO
  FROM (SELECT F.CODIGO_PRODUTO CODIGO_PRODUTO_COMPOSICAO, 0 PRIORIDADE
          FROM KORVA_VEN.ITEM_PEDIDO IP
          JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          JOIN KORVA_VEN.PRODUTO F ON F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
          JOIN KORVA_VEN.GRUPO_PRODUTO G ON G.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
          JOIN KORVA_VEN.PRODUTO S ON S.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO
         WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
           AND S.CODIGO_PRODUTO = :CODIGO_PRODUTO
        UNION ALL
        SELECT F.CODIGO_PRODUTO, 1
          FROM KORVA_VEN.ITEM_PEDIDO IP
          JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          JOIN KORVA_VEN.PRODUTO F ON F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
         WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
           AND F.CODIGO_PRODUTO = :CODIGO_PRODUTO) X
 ORDER BY X.PRIORIDADE, X.CODIGO_PRODUTO_COMPOSICAO)";

// Every composed product that has the product read as a child.
constexpr const char* kLocalizaComposicaoVirtual = R"(SELECT /*PRG #7843*/ P.CODIGO_PRODUTO
  FROM KORVA_VEN.COMPOSICAO C
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.PRODUTO F ON F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
 WHERE F.CODIGO_PRODUTO = :CODIGO_PRODUTO
 ORDER BY P.CODIGO_PRODUTO)";

}  // namespace

// The queries take the session from the parameter and not from e_, because e_ is declared after
// them in the class and is not yet bound while they are built.
LocalizacaoComposicao::LocalizacaoComposicao(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_localizaComposicaoSimilares(estacao.Sessao(), frame::kDataBase),
      Q_LocalizaComposicaoVirtual(estacao.Sessao(), frame::kDataBase),
      e_(estacao) {
    PreparaConsulta(Q_localizaComposicaoSimilares, e_.BancoEstacao(),
                    "Q_localizaComposicaoSimilares", kLocalizaComposicaoSimilares);
    PreparaConsulta(Q_LocalizaComposicaoVirtual, e_.BancoEstacao(), "Q_LocalizaComposicaoVirtual",
                    kLocalizaComposicaoVirtual);
    // Both handlers capture this, so the object has to outlive any opening of Q_Localiza or
    // scrolling of Q_Composicao and keep its address.
    e_.Q_Localiza.before_open = [this](db::Query& q) { Q_LocalizaBeforeOpen(q); };
    e_.Q_Composicao.after_scroll = [this](db::Query& q) { Q_ComposicaoAfterScroll(q); };
}

// Candidates are tried in their query's order. With candidates A and B and a grid holding B and C,
// A is not found and the grid stops on B. When none is found the caller is not told.
void LocalizacaoComposicao::PosicionaComposicao(db::Query& candidatos, const char* campo) {
    if (!e_.Q_Composicao.active()) return;
    for (candidatos.first(); !candidatos.eof(); candidatos.next())
        if (e_.Q_Composicao.locate("CODIGO_PRODUTO",
                                   core::Value(candidatos.field_by_name(campo).as_string())))
            return;
}

void LocalizacaoComposicao::localizaComposicaoSimilar(const std::string& codigo_produto_lido,
                                                      double sequencial_item_pedido) {
    if (!e_.GB_Composicao->visible()) return;
    db::Query& q = Q_localizaComposicaoSimilares;
    q.reopen({{"SEQUENCIAL_ITEM_PEDIDO", sequencial_item_pedido},
              {"CODIGO_PRODUTO", codigo_produto_lido}});
    // The fallback depends on the query being empty, not on the grid having moved: candidates that
    // the grid lacks do not lead to the virtual lookup.
    if (q.is_empty())
        localizaComposicaoVirtual(codigo_produto_lido);
    else
        PosicionaComposicao(q, "CODIGO_PRODUTO_COMPOSICAO");
    q.close();
}

void LocalizacaoComposicao::localizaComposicaoVirtual(const std::string& codigo_produto_lido) {
    // Tested here as well because the method is public and can be called without going through
    // localizaComposicaoSimilar.
    if (!e_.GB_Composicao->visible()) return;
    db::Query& q = Q_LocalizaComposicaoVirtual;
    q.reopen({{"CODIGO_PRODUTO", codigo_produto_lido}});
    PosicionaComposicao(q, "CODIGO_PRODUTO");
    q.close();
}

void LocalizacaoComposicao::Q_ComposicaoAfterScroll(db::Query&) {
    e_.Entrada.ExibeProdutoComposicao();
}

void LocalizacaoComposicao::Q_LocalizaBeforeOpen(db::Query& q) {
    db::Param* item = q.params().find_param("SEQUENCIAL_ITEM_PEDIDO");
    // The text of Q_Localiza changes between openings, and the one from TextoSimilares has no such
    // parameter, so a missing one is normal.
    if (item == nullptr) return;
    if (e_.GB_Composicao->visible() && e_.Q_Itens.active() && !e_.Q_Itens.is_empty())
        item->set_value(e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value());
    else
        item->set_value(0.0);
}

bool LocalizacaoComposicao::LocalizaComposicaoCaixa(const std::string& NumeroCaixa) {
    if (!e_.Q_Composicao.active() || e_.Q_Composicao.is_empty() || !e_.Q_Itens.active() ||
        e_.Q_Itens.is_empty())
        return false;
    db::Query& q = e_.Leitura.DadosLeitura().Q_LocalizaComposicaoCaixa;
    q.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value()},
         {"NUMERO_CAIXA", NumeroCaixa}});
    // The code is copied before the close, as the row can't be read afterwards.
    const std::string codigo = q.is_empty() ? "" : q.field_by_name("CODIGO_PRODUTO").as_string();
    q.close();
    return !codigo.empty() && e_.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(codigo));
}

}  // namespace korva::shipping
