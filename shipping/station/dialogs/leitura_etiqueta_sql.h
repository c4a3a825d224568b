#pragma once
// The statements of the "Etiquetas Lidas" dialog: the box's stock entry, the carcass and its
// weighing, the boning entry and the quarters of a traceability label.
namespace korva::shipping::sql_leitura_etiqueta {

// The newest stock entry of the number: whether it came from a product reception.
inline constexpr const char* kRecepcao =
    " select l.id_item_recepcao_produto from KORVA_PCP.LOTE_ENTRADA l"
    " where l.numero_caixa = :1 order by l.id_lote_entrada desc";
// The newest stock entry of the number: shipped, cancelled, and the product it holds.
inline constexpr const char* kValidaEtiqueta =
    "SELECT NVL(L.EXPEDIDO, 0) EXPEDIDO, NVL(L.CANCELADO, 0) CANCELADO, P.CODIGO_PRODUTO"
    " FROM KORVA_PCP.LOTE_ENTRADA L"
    " LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
    " WHERE L.NUMERO_CAIXA = :1 ORDER BY L.ID_LOTE_ENTRADA DESC";
inline constexpr const char* kProduto =
    "SELECT NVL(MULTIPLAS_ETQ_EXPEDICAO_IMP, 0) FROM KORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :1";
// The piece went to boning: its quarter's stock entry was weighed there.
inline constexpr const char* kVerificaDesossa = R"(SELECT 1
  FROM KORVA_PEC.PESAGEM_DESOSSA D
  JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = D.ID_LOTE_ENTRADA
 WHERE Q.ID_REGISTRO_ABATE = :1 AND Q.TIPO_PECA = :2 AND Q.BANDA = :3)";
inline constexpr const char* kCarcaca = R"(SELECT /*PRG #7843*/ P.ID_CARCACA_PESAGEM, R.DATA_ABATE,
       CASE WHEN R.SEXO = 'M' THEN 'MACHO' ELSE 'FEMEA' END SEXO
  FROM KORVA_PEC.REGISTRO_ABATE R
  JOIN KORVA_PEC.CARCACA_PESAGEM P ON P.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
 WHERE R.ID_REGISTRO_ABATE = :1)";
inline constexpr const char* kSexoProduto =
    "SELECT CASE WHEN SEXO = 'M' THEN 'MACHO' ELSE 'FEMEA' END FROM KORVA_VEN.PRODUTO"
    " WHERE CODIGO_PRODUTO = :1";
// The piece's quarters not reversed: those without a box of their own, those whose box is
// still in stock, and returned boxes of the piece no quarter points to (:4: the record in 13
// digits, the side and the piece, as a returned box's number holds them); a box's product.
inline constexpr const char* kVerificaRastreabilidade = R"(SELECT Q.ORIGEM, 0 EXPEDIDO,
       CAST(NULL AS VARCHAR) NUMERO_CAIXA, 0 ID_LOTE_ENTRADA, R.ID_CARCACA_PESAGEM,
       CAST(NULL AS VARCHAR) CODIGO_PRODUTO
  FROM KORVA_PCP.QUARTEIO Q
  LEFT JOIN KORVA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
 WHERE Q.ID_REGISTRO_ABATE = :1 AND Q.TIPO_PECA = :2 AND Q.BANDA = :3
   AND Q.DATA_ESTORNO IS NULL AND NVL(Q.ORIGEM, 'Q') NOT IN ('A', 'H', 'P')
UNION ALL
SELECT Q.ORIGEM, L.EXPEDIDO, L.NUMERO_CAIXA, L.ID_LOTE_ENTRADA, R.ID_CARCACA_PESAGEM,
       P.CODIGO_PRODUTO
  FROM KORVA_PCP.QUARTEIO Q
  JOIN KORVA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA
  LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
 WHERE Q.ID_REGISTRO_ABATE = :1 AND Q.TIPO_PECA = :2 AND Q.BANDA = :3
   AND Q.DATA_ESTORNO IS NULL AND Q.ORIGEM IN ('A', 'H', 'P')
   AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0
UNION ALL
SELECT 'D', L.EXPEDIDO, L.NUMERO_CAIXA, L.ID_LOTE_ENTRADA, NULL, P.CODIGO_PRODUTO
  FROM KORVA_PCP.LOTE_ENTRADA L
  LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL
   AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0
   AND LENGTH(L.NUMERO_CAIXA) = 16 AND SUBSTR(L.NUMERO_CAIXA, 2, 15) = :4
   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA))";
inline constexpr const char* kEnderecoAlmoxarifado = R"(SELECT /*PRG #7843*/ E.CODIGO_ALMOXARIFADO
  FROM KORVA_MAT.V_ALMOXARIFADO A
  JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
 WHERE E.ID_ENDERECO_ALMOXARIFADO = :1)";

}  // namespace korva::shipping::sql_leitura_etiqueta
