#pragma once
// The pallet readings' statements.

namespace korva::shipping::sql_pallets {

// Q_EtiquetasPallet: the boxes of the pallet (by ID_PALLET, else ID_PALLET_EXPEDICAO), whether
// each is blocked or of a product moved without barcodes, its inspection number and the
// pallet's total weight on every row.
constexpr const char* kEtiquetasPallet = R"(SELECT /*PRG #7843*/ LE.ID_LOTE_ENTRADA,
       LE.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, LE.NUMERO_CAIXA CODIGO_BARRA,
       LE.PESO_LIQUIDO PESO, NVL(LE.BLOQUEADO, 0) BLOQUEADO,
       CASE WHEN PR.MOVIMENTACAO_PRODUCAO = 'A' AND PR.FORMA_MOVIMENTACAO = 'S' THEN 1 ELSE 0
       END PRODUTO_SEM_ETIQUETA,
       SUM(LE.PESO_LIQUIDO) OVER () PESO_TOTAL, LE.CODIGO_SIF
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE NVL(LE.ID_PALLET, LE.ID_PALLET_EXPEDICAO) = :ID_PALLET
 ORDER BY LE.ID_LOTE_ENTRADA)";

// Q_ValidaPalletTendal: the pallet's boxes of a tendal line without a quarter of another origin
// than deboning.
constexpr const char* kValidaPalletTendal = R"(SELECT /*PRG #7843*/ COUNT(*) QUANTIDADE
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = PR.ID_LINHA_PRODUTO
 WHERE LE.ID_PALLET = :ID_PALLET
   AND L.ORIGEM = 'T'
   AND NOT EXISTS (SELECT 1
                     FROM KORVA_PCP.QUARTEIO Q
                    WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
                      AND Q.ORIGEM NOT IN ('H', 'P', 'Q')))";

constexpr const char* kPallet =
    "SELECT /*PRG #7843*/ ID_PALLET FROM KORVA_PCP.PALLET WHERE ID_PALLET = :ID_PALLET";

// Q_HistoricoBloqueioLoteEntrada's text for a blocked box inside a pallet.
constexpr const char* kHistoricoBloqueioPallet = R"(SELECT /*PRG #7843*/ MENSAGEM_ERRO_PALLET
  FROM KORVA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA
 WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA)";

}  // namespace korva::shipping::sql_pallets
