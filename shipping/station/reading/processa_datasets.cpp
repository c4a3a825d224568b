/*
 * Sets up the queries used by the box read. The constructor ties each one to the given session and
 * to kDataBase, then prepara gives it its name and statement. Nothing is bound or opened here: the
 * step that uses a query sets its parameters and opens it, as VerificaCaixaExpedicao does. Some
 * statements are written below, the others come from the included SQL headers. Parameter and
 * column names in them are a contract with the code that binds and reads them.
 */
#include "shipping/station/reading/processa_datasets.h"

#include "frame/data_base.h"
#include "shipping/station/reading/contexto_leitura_sql.h"
#include "shipping/station/reading/validacao_produto_sql.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping {

namespace {

// The newest entry comes first, so the first row is the box's latest uncancelled entry in the
// company. No row means there is no such entry, while 0 means the entry exists without an
// ID_GANCHEIRA.
constexpr const char* kVerificaEtiquetaGancheira =
    R"(SELECT /*PRG #7843*/ NVL(LE.ID_GANCHEIRA, 0) ID_GANCHEIRA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(LE.CANCELADO, 0) = 0
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";

// There is no filter by order, so a row for the box under whichever order item counts as written.
// An empty result means the box has no row.
constexpr const char* kCaixaGravada = R"(SELECT /*PRG #7843*/ 1 GRAVOU
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE
 WHERE NUMERO_CAIXA = :NUMERO_CAIXA)";

// The company filter goes through the warehouse of the composition row. A child registered in two
// warehouses of the same company therefore comes back twice, each row with its own
// PERCENTUAL_PESO.
constexpr const char* kCapoteDaComposicao = R"(SELECT /*PRG #7843*/
       CO.SEQUENCIAL_PRODUTO_FILHO SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, CO.PERCENTUAL_PESO
  FROM KORVA_VEN.COMPOSICAO CO
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = CO.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
 WHERE CO.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY PR.CODIGO_PRODUTO)";

// The latest uncancelled entry, in the company, of the boxes like the label whose product is
// the child or a substitute of it (the row carries the child); unshipped first. The shares of
// the weight are the writer's, over the rows it writes.
constexpr const char* kEtiquetasComposicaoCapote = R"(SELECT /*PRG #7843*/ LE.NUMERO_CAIXA,
       CO.SEQUENCIAL_PRODUTO_FILHO SEQUENCIAL_PRODUTO, CO.PERCENTUAL_PESO,
       NVL(LE.EXPEDIDO, 0) EXPEDIDO,
       CASE WHEN NVL(:PESO, 0) = 0 THEN LE.PESO_LIQUIDO
            ELSE ROUND(:PESO * CO.PERCENTUAL_PESO / 100, 3) END PESO_PECA,
       LE.ID_LOTE_ENTRADA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.COMPOSICAO CO ON CO.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_PRINCIPAL
  JOIN KORVA_MAT.ALMOXARIFADO AC ON AC.CODIGO_ALMOXARIFADO = CO.CODIGO_ALMOXARIFADO
 WHERE LE.NUMERO_CAIXA LIKE :CODIGO_ETIQUETA
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND AC.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(LE.CANCELADO, 0) = 0
   AND LE.ID_LOTE_ENTRADA = (SELECT MAX(L2.ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA L2
                              WHERE L2.NUMERO_CAIXA = LE.NUMERO_CAIXA
                                AND NVL(L2.CANCELADO, 0) = 0)
   AND (LE.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
        OR EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G
                    WHERE G.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
                      AND G.PRODUTO_SUBSTITUIDO = LE.SEQUENCIAL_PRODUTO))
   AND CO.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO
 ORDER BY NVL(LE.EXPEDIDO, 0), LE.NUMERO_CAIXA)";

// Among the children of the item's composed product (a warehouse of the order's company, an
// order that is no re-delivery), the one that is itself a composition in that warehouse, not
// shipped as one, with the box's product among its children.
constexpr const char* kLocalizaComposicaoCaixa = R"(SELECT /*PRG #7843*/ PR.CODIGO_PRODUTO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.COMPOSICAO S ON S.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
                             AND S.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA
   AND NVL(P.REENTREGA, 0) = 0
   AND NVL(S.ROMANEIO_COMPOSICAO, 0) = 0
   AND S.SEQUENCIAL_PRODUTO_FILHO IN (SELECT LE.SEQUENCIAL_PRODUTO
                                        FROM KORVA_PCP.LOTE_ENTRADA LE
                                       WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA)
 ORDER BY PR.CODIGO_PRODUTO)";

// Replaces the whole statement text and leaves the parameters unset.
void prepara(db::Query& q, const char* nome, const char* sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

}  // namespace

// The queries are made on the caller's session, so it must outlive this object.
DatasetsLeitura::DatasetsLeitura(db::Session& session)
    : Q_VerificaEtiquetaGancheira(session, frame::kDataBase),
      Q_CaixaExpedidaPedido(session, frame::kDataBase),
      Q_CaixaGravada(session, frame::kDataBase),
      Q_VerificaCaixaRecepcaoProduto(session, frame::kDataBase),
      Q_Cliente(session, frame::kDataBase),
      Q_CapoteDaComposicao(session, frame::kDataBase),
      Q_EtiquetasComposicaoCapote(session, frame::kDataBase),
      Q_LocalizaComposicaoCaixa(session, frame::kDataBase),
      Q_ItemPedidoCriterio(session, frame::kDataBase) {
    // Member, name and statement are matched by hand on each line. A new query needs its line here
    // as well as its initialiser above, or it has no statement to open.
    prepara(Q_VerificaEtiquetaGancheira, "Q_VerificaEtiquetaGancheira", kVerificaEtiquetaGancheira);
    // VerificaCaixaExpedicao binds NUMERO_CAIXA and SEQUENCIAL_PEDIDO and refuses the box when
    // QUANTIDADE is 1 or more, so the statement must keep these three names.
    prepara(Q_CaixaExpedidaPedido, "Q_CaixaExpedidaPedido", sql_verificacao::kCaixaExpedidaPedido);
    prepara(Q_CaixaGravada, "Q_CaixaGravada", kCaixaGravada);
    prepara(Q_VerificaCaixaRecepcaoProduto, "Q_VerificaCaixaRecepcaoProduto",
            kVerificaCaixaRecepcaoProduto);
    prepara(Q_Cliente, "Q_Cliente", sql_verificacao::kCliente);
    prepara(Q_CapoteDaComposicao, "Q_CapoteDaComposicao", kCapoteDaComposicao);
    // PESO_PECA depends on the PESO bound: with 20 and a share of 12.5 percent it is 20 * 12.5 /
    // 100 = 2.5, rounded to three decimals. A null or 0 PESO gives the entry's own net weight
    // instead. CODIGO_ETIQUETA is a LIKE pattern, so several boxes can match.
    prepara(Q_EtiquetasComposicaoCapote, "Q_EtiquetasComposicaoCapote", kEtiquetasComposicaoCapote);
    // Several children can qualify; ordering by code makes the first row the same on each run. A
    // null REENTREGA or ROMANEIO_COMPOSICAO counts as 0 and does not exclude the row. An empty
    // result means no child composition holds the box's product.
    prepara(Q_LocalizaComposicaoCaixa, "Q_LocalizaComposicaoCaixa", kLocalizaComposicaoCaixa);
    prepara(Q_ItemPedidoCriterio, "Q_ItemPedidoCriterio", sql_validacao::kItemPedidoCriterio);
}

}  // namespace korva::shipping
