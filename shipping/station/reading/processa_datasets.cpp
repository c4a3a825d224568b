#include "shipping/station/reading/processa_datasets.h"

#include "frame/data_base.h"
#include "shipping/station/reading/contexto_leitura_sql.h"

namespace korva::shipping {

namespace {

constexpr const char* kVerificaEtiquetaGancheira =
    R"(SELECT /*PRG #7843*/ NVL(LE.ID_GANCHEIRA, 0) ID_GANCHEIRA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(LE.CANCELADO, 0) = 0
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";

constexpr const char* kCaixaExpedidaPedido = R"(SELECT /*PRG #7843*/ COUNT(*) QUANTIDADE
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

constexpr const char* kCaixaGravada = R"(SELECT /*PRG #7843*/ 1 GRAVOU
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE
 WHERE NUMERO_CAIXA = :NUMERO_CAIXA)";

constexpr const char* kLayoutEtiquetaCliente = R"(SELECT /*PRG #7843*/ ID_LAYOUT_EXP, DESCRICAO,
       NVL(LAYOUT_ATIVO, 0) LAYOUT_ATIVO
  FROM KORVA_VEN.LAYOUT_EXP
 WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP)";

void prepara(db::Query& q, const char* nome, const char* sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

}  // namespace

DatasetsLeitura::DatasetsLeitura(db::Session& session)
    : Q_VerificaEtiquetaGancheira(session, frame::kDataBase),
      Q_CaixaExpedidaPedido(session, frame::kDataBase),
      Q_CaixaGravada(session, frame::kDataBase),
      Q_VerificaCaixaRecepcaoProduto(session, frame::kDataBase),
      Q_LayoutEtiquetaCliente(session, frame::kDataBase) {
    prepara(Q_VerificaEtiquetaGancheira, "Q_VerificaEtiquetaGancheira", kVerificaEtiquetaGancheira);
    prepara(Q_CaixaExpedidaPedido, "Q_CaixaExpedidaPedido", kCaixaExpedidaPedido);
    prepara(Q_CaixaGravada, "Q_CaixaGravada", kCaixaGravada);
    prepara(Q_VerificaCaixaRecepcaoProduto, "Q_VerificaCaixaRecepcaoProduto",
            kVerificaCaixaRecepcaoProduto);
    prepara(Q_LayoutEtiquetaCliente, "Q_LayoutEtiquetaCliente", kLayoutEtiquetaCliente);
}

}  // namespace korva::shipping
