#pragma once
// Statements of the stock checks of a box. The box's own questions are asked together in one
// round trip (ConsultasCaixa); each takes its parameters by name: NUMERO_CAIXA, CODIGO_EMPRESA,
// SEQUENCIAL_PEDIDO, ROMANEIO, UTILIZAARQUIVOARMAZEM.

namespace korva::shipping::sql_verificacao {

// Q_VerificaParalisacao: the load's open stoppage.
constexpr const char* kVerificaParalisacao = R"(SELECT /*PRG #7843*/ ID_PARALISACAO
  FROM KORVA_PCP.PARALISACAO
 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO
   AND DATA_FINAL IS NULL
 ORDER BY ID_PARALISACAO)";

// Q_LiberaParalisacao.
constexpr const char* kLiberaParalisacao = R"(UPDATE /*PRG #7843*/ KORVA_PCP.PARALISACAO
   SET DATA_FINAL = :DATA_FINAL
 WHERE ID_PARALISACAO = :ID_PARALISACAO)";

// Q_NumeroCaixa: the box's shipping records of the company that left no stock behind (no open
// entry of the box, unless it came from a warehouse remittance while the station imports
// them), the latest first; a requisition that consumed the box names its document. A record of
// the last 10 seconds is a label read twice, kept silent for the station that wrote it.
constexpr const char* kNumeroCaixa = R"(SELECT /*PRG #7843*/ IP.SEQUENCIAL_PEDIDO,
       P.SEQUENCIAL_ROMANEIO, L.DATA_MOVIMENTACAO,
       (SELECT MAX(R.DOCUMENTO || ' Data: ' || TO_CHAR(R.DATA_REQUISICAO, 'DD/MM/YYYY'))
          FROM KORVA_MAT.ITEM_REQUISICAO IR
          JOIN KORVA_MAT.REQUISICAO R ON R.ID_REQUISICAO = IR.ID_REQUISICAO
         WHERE IR.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) REQUISICAO,
       CASE WHEN L.DATA_MOVIMENTACAO < SYSDATE - 1 / 8640 THEN 1 ELSE 0 END
           EXIBIR_MENSAGEM_ETQ_EXPEDIDA, L.NOME_TERMINAL
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.NUMERO_CAIXA = L.NUMERO_CAIXA
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
   AND L.ID_ITEM_RECEPCAO_PRODUTO IS NULL
   AND LE.EXPEDIDO = 1
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.LOTE_ENTRADA L2
                    WHERE L2.NUMERO_CAIXA = L.NUMERO_CAIXA
                      AND NVL(L2.EXPEDIDO, 0) = 0
                      AND NVL(L2.CANCELADO, 0) = 0
                      AND (L2.ITEM_PEDIDO_LOTE_ARMAZENAGEM IS NULL
                           OR NVL(:UTILIZAARQUIVOARMAZEM, 0) = 0))
 ORDER BY L.DATA_MOVIMENTACAO DESC, L.ID_ITEM_PEDIDO_LOTE DESC)";

// Q_CaixaExpedidaPedido: the box's records in the order, whether or not it has a stock entry
// (a box read by its EAN label has none).
constexpr const char* kCaixaExpedidaPedido = R"(SELECT /*PRG #7843*/ COUNT(*) QUANTIDADE
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// The warehouse of the box's open stock entry, with the third party it holds goods of.
constexpr const char* kAlmoxarifadoCaixa = R"(SELECT /*PRG #7843*/
       A.CODIGO_EMPRESA CODIGO_EMPRESA_CAIXA, A.CODIGO_ALMOXARIFADO,
       A.CODIGO_ALMOXARIFADO || '-' || A.DESCRICAO ALMOXARIFADO,
       CASE WHEN NVL(A.TERCEIROS, 0) > 0 THEN 1 ELSE 0 END CAIXA_TERCEIRO,
       E.ID_ENTIDADE COD_TERCEIRO, E.NOME NOME_TERCEIRO
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(LE.EXPEDIDO, 0) = 0
   AND NVL(LE.CANCELADO, 0) = 0
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";

// Q_VerificaCaixasImportadas: the order's records from a warehouse-remittance file.
constexpr const char* kCaixasImportadas = R"(SELECT /*PRG #7843*/
       COUNT(*) CONTEM_CAIXAS_LIDAS_PEDIDO
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
 WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND NVL(L.IMPORTADO, 0) = 1)";

// Q_LoteEntradaBloqueio with Q_HistoricoBloqueioLoteEntrada: the box's blocked open entry in
// the company and its block history's text.
constexpr const char* kLoteEntradaBloqueio = R"(SELECT /*PRG #7843*/ LE.ID_LOTE_ENTRADA,
       H.MENSAGEM_ERRO
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  LEFT JOIN KORVA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(LE.BLOQUEADO, 0) = 1
   AND NVL(LE.EXPEDIDO, 0) = 0
   AND NVL(LE.CANCELADO, 0) = 0
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";

// Q_UtilizaPrateleira with Q_VerificaPrateleira: a row when the box lies on a shelf, with its
// validity and the oldest validity of its product on the company's shelves (the lowest box of
// it and its place, corridor/shelf/level/position).
constexpr const char* kVerificaPrateleira = R"(SELECT /*PRG #7843*/ LE.DATA_VALIDADE,
       O.DATA_VALIDADE MENOR_DATA_VALIDADE, O.NUMERO_CAIXA CAIXA, O.LUGAR PRATELEIRA
  FROM KORVA_PCP.ITEM_PRATELEIRA I
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = I.ID_LOTE_ENTRADA
  LEFT JOIN (SELECT L2.SEQUENCIAL_PRODUTO, L2.DATA_VALIDADE, L2.NUMERO_CAIXA,
                    P.CORREDOR || '/' || P.PRATELEIRA || '/' || P.NIVEL || '/' || I2.POSICAO LUGAR,
                    ROW_NUMBER() OVER (PARTITION BY L2.SEQUENCIAL_PRODUTO
                                       ORDER BY L2.DATA_VALIDADE, L2.NUMERO_CAIXA) ORDEM
               FROM KORVA_PCP.ITEM_PRATELEIRA I2
               JOIN KORVA_PCP.PRATELEIRA P ON P.ID_PRATELEIRA = I2.ID_PRATELEIRA
               JOIN KORVA_PCP.LOTE_ENTRADA L2 ON L2.ID_LOTE_ENTRADA = I2.ID_LOTE_ENTRADA
              WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
                AND NVL(L2.EXPEDIDO, 0) = 0
                AND NVL(L2.CANCELADO, 0) = 0) O
    ON O.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO AND O.ORDEM = 1
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(LE.EXPEDIDO, 0) = 0
   AND NVL(LE.CANCELADO, 0) = 0)";

// The order goes out in an export container: only then the laboratory check asks more.
constexpr const char* kContainerPedido = R"(SELECT /*PRG #7843*/ COUNT(*) CONTAINERS
  FROM KORVA_VEN.CONTAINER C
 WHERE C.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// Q_LoteEntradaDevolucao: the box's unreleased entries of returns still open.
constexpr const char* kLoteEntradaDevolucao = R"(SELECT /*PRG #7843*/
       COUNT(*) PROECESSOS_ABERTOS
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  JOIN KORVA_PCP.ITEM_LOTE_DEVOLUCAO I ON I.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO
  JOIN KORVA_PCP.LOTE_DEVOLUCAO D ON D.ID_LOTE_DEVOLUCAO = I.ID_LOTE_DEVOLUCAO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(LE.LIBERADO, 0) = 0
   AND D.DATA_FINAL IS NULL)";

// Q_VerificaSIF: the customer may not receive the inspection number for the product's line,
// unless the order is released for the product.
constexpr const char* kVerificaSIF = R"(SELECT /*PRG #7843*/
       C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL CLIENTE, R.CODIGO_SIF
  FROM KORVA_VEN.RESTRICAO_SIF_CLIENTE R
  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = R.CODIGO_CLIENTE
  JOIN KORVA_VEN.PRODUTO PR ON PR.ID_LINHA_PRODUTO = R.ID_LINHA_PRODUTO
 WHERE R.CODIGO_SIF = :CODIGO_SIF
   AND R.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.LIBERACAO_SIF LS
                    WHERE LS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                      AND LS.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO))";

// Q_LocalizaProduto: a product by its EAN code.
constexpr const char* kLocalizaProduto = R"(SELECT /*PRG #7843*/ PR.CODIGO_PRODUTO,
       PR.DIAS_VALIDADE, PR.SEXO
  FROM KORVA_VEN.PRODUTO PR
  JOIN KORVA_VEN.PRODUTO_EAN E ON E.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
 WHERE E.CODIGO_EAN LIKE :CODIGO_BARRA
 ORDER BY E.ID_PRODUTO_EAN
)";

// Q_VerificaEstorno: the box's reversals.
constexpr const char* kVerificaEstorno = R"(SELECT /*PRG #7843*/ DATA_ESTORNO, USUARIO_ESTORNO
  FROM KORVA_PCP.LOTE_ENTRADA_ESTORNO
 WHERE NUMERO_CAIXA = :NUMERO_CAIXA
 ORDER BY ID_LOTE_ENTRADA_ESTORNO DESC
)";

// Q_Cliente: the customer's oldest-stock exemption and whether it takes expired products.
constexpr const char* kCliente = R"(SELECT /*PRG #7843*/ NVL(ISENTA_PEPS, 0) ISENTA_PEPS,
       NVL(PERMITE_EXPEDIR_PROD_VENCIDO, 0) PERMITE_EXPEDIR_PROD_VENCIDO
  FROM KORVA_FIN.CLIENTE
 WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE)";

// Q_LiberacaoProdutoVencido: the order is released to take the product past its deadline.
constexpr const char* kLiberacaoProdutoVencido = R"(SELECT /*PRG #7843*/ 1 LIBERADO
  FROM KORVA_VEN.LIBERACAO_VENCIDOS LV
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO
 WHERE LV.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

}  // namespace korva::shipping::sql_verificacao
