#pragma once
// The warehouse import's own statements.

namespace korva::shipping::sql_importacao {

// Q_VerificaCaixasImportadas (the import's; the core's statement of that name counts an order's
// imported records): the box's warehouse entry, whether the box came through an import already,
// and the file's order with the item that takes the box: of its product, else a kit it is part
// of (a child, a child's substitute or a child's child). No row when the box has no warehouse
// entry.
constexpr const char* kVerificaCaixasImportadas = R"(SELECT /*PRG #7843*/ X.*,
       CASE WHEN X.SEQUENCIAL_ITEM_PEDIDO IS NULL THEN 0 ELSE 1 END CONTEM_PRODUTO_ITEM_PEDIDO
  FROM (SELECT L.ID_LOTE_ENTRADA,
       CASE WHEN EXISTS (SELECT 1
                           FROM KORVA_PCP.LOTE_ENTRADA L2
                           JOIN KORVA_VEN.ITEM_PEDIDO_LOTE I2
                             ON I2.NUMERO_CAIXA = L2.NUMERO_CAIXA
                            AND NVL(I2.IMPORTADO, 0) = 1
                          WHERE L2.NUMERO_CAIXA = L.NUMERO_CAIXA
                            AND L2.EXPEDIDO = 1
                            AND NVL(L2.CANCELADO, 0) = 0
                            AND L2.ITEM_PEDIDO_LOTE_ARMAZENAGEM IS NOT NULL
                            AND NVL(L2.STATUS_TRANSFERENCIA_ARMAZENAGEM, 0) <> 2)
            THEN 1 ELSE 0 END CONTEM_LOTE_ENTRADA,
       NVL(L.EXPEDIDO, 0) EXPEDIDO,
       P.SITUACAO,
       P.SEQUENCIAL_ROMANEIO,
       NVL((SELECT MIN(IP.SEQUENCIAL_ITEM_PEDIDO) FROM KORVA_VEN.ITEM_PEDIDO IP
             WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
               AND IP.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO),
           (SELECT MIN(IP.SEQUENCIAL_ITEM_PEDIDO) FROM KORVA_VEN.ITEM_PEDIDO IP
              JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
              LEFT JOIN KORVA_VEN.GRUPO_PRODUTO G
                ON G.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
              LEFT JOIN KORVA_VEN.COMPOSICAO C2
                ON C2.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
             WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
               AND NVL(IP.MODO_EMBARQUE, 'L') = 'L'
               AND L.SEQUENCIAL_PRODUTO IN (C.SEQUENCIAL_PRODUTO_FILHO, G.PRODUTO_SUBSTITUIDO,
                                            C2.SEQUENCIAL_PRODUTO_FILHO)))
           SEQUENCIAL_ITEM_PEDIDO,
       P.SITUACAO_SEFAZ_EXPEDICAO SITUACAO_SEFAZ,
       P.SITUACAO_SEFAZ_REMESSA,
       PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO DESCRICAO
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = L.ITEM_PEDIDO_LOTE_ARMAZENAGEM
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE IPL.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(L.CANCELADO, 0) = 0) X
 ORDER BY X.ID_LOTE_ENTRADA DESC)";

// The order's closing after one of its boxes: its items, the box's item's totals and the order
// itself, when it is not a redelivery.
// Every item of the order is marked shipped, also those the file did not fill, as the ERP does.
constexpr const char* kEncerraPedido = R"(BEGIN /*PRG #7843*/
  UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = :PARA
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
     AND NVL(EXPEDIDO, 0) = :DE;
  KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO);
  UPDATE KORVA_VEN.PEDIDO SET EXPEDIDO = :PARA
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
     AND NVL(REENTREGA, 0) <> 1
     AND NVL(EXPEDIDO, 0) = :DE;
END;)";

}  // namespace korva::shipping::sql_importacao
