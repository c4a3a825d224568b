#pragma once
// Statements of the shipping record (Q_Item_Lote).

namespace korva::shipping::sql_item_lote {

// The record. Its product by code (none without one); its quantity from the box's open stock
// entry (the entry's own when its product counts shipped quantities, else 1), the one given
// without an entry; the carcass of a capote from the session's traceability labels.
constexpr const char* kInsere = R"(INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE
       (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO,
        SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, CODIGO_ALMOXARIFADO, IMPORTADO,
        ID_REGISTRO_ABATE_CAPOTE, NOME_TERMINAL, ID_ITEM_PEDIDO_LOTE_CAPOTE, TARA)
VALUES (:ID_ITEM_PEDIDO_LOTE, :SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE, :PESO,
        CAST(:NUMERO_CAIXA AS VARCHAR(30)),
        :DATA_PRODUCAO,
        (SELECT MAX(P.SEQUENCIAL_PRODUTO) FROM KORVA_VEN.PRODUTO P
          WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO),
        NVL((SELECT MAX(DECODE(NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0), 1, LE.QUANTIDADE, 1))
               FROM KORVA_PCP.LOTE_ENTRADA LE
               JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
              WHERE LE.NUMERO_CAIXA = CAST(:NUMERO_CAIXA AS VARCHAR(30))
                AND NVL(LE.EXPEDIDO, 0) = 0
                AND NVL(LE.CANCELADO, 0) = 0), :QUANTIDADE),
        :DATA_MOVIMENTACAO, :CODIGO_ALMOXARIFADO, :IMPORTADO,
        (SELECT MIN(T.ID_REGISTRO_ABATE) FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP T),
        :NOME_TERMINAL, :ID_ITEM_PEDIDO_LOTE_CAPOTE, :TARA);)";

constexpr const char* kAtualizaItem =
    "KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO,1);";

constexpr const char* kEncerraItem = R"(UPDATE KORVA_VEN.ITEM_PEDIDO
   SET EXPEDIDO = 1
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;)";

constexpr const char* kRecepcaoTriangular =
    "korva_ven.pkg_item_pedido_lote.set_recepcao_triangular(1);";

constexpr const char* kTaraTotal = R"(UPDATE KORVA_PCP.LOTE_ENTRADA
   SET TARA_TOTAL = :TARA_TOTAL
 WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;)";

// The box's open stock entry and the order item, locked for the write (the order item also
// holds boxes without stock entry).
constexpr const char* kTravaLoteEntrada = R"(SELECT /*PRG #7843*/ ID_LOTE_ENTRADA
  FROM KORVA_PCP.LOTE_ENTRADA
 WHERE NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(CANCELADO, 0) = 0
   FOR UPDATE)";

constexpr const char* kTravaItem = R"(SELECT /*PRG #7843*/ NVL(EXPEDIDO, 0) EXPEDIDO
  FROM KORVA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   FOR UPDATE)";

// The record's key and the server's time, drawn with the locks.
constexpr const char* kChaveHora = R"(SELECT /*PRG #7843*/
       KORVA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL ID_ITEM_PEDIDO_LOTE, SYSDATE AGORA
  FROM DUAL)";

// A row when the item's order is the local order of an export whose container products a
// triangular receipt took over.
constexpr const char* kIdentificaExpedicaoTriangular = R"(SELECT /*PRG #7843*/ 1 EXISTE
  FROM KORVA_VEN.CONTAINER_PRODUTO CP
  JOIN KORVA_VEN.CONTAINER C ON C.ID_CONTAINER = CP.ID_CONTAINER
  JOIN KORVA_VEN.RECEPCAO_PRODUTO RP ON RP.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO_EXPORT_LOCAL
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND RP.TIPO_RECEPCAO = 'X')";

// The key of a later row of a capote.
constexpr const char* kProximaChave = R"(SELECT /*PRG #7843*/
       KORVA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL ID_ITEM_PEDIDO_LOTE
  FROM DUAL)";

// Q_ItemPrateleira: the box leaves its shelf place, which its shipping record of the day keeps.
constexpr const char* kItemPrateleira = R"(BEGIN /*PRG #7843*/
   UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE L
      SET ID_ITEM_PRATELEIRA = (SELECT MAX(I.ID_ITEM_PRATELEIRA)
                                  FROM KORVA_PCP.ITEM_PRATELEIRA I
                                  JOIN KORVA_PCP.LOTE_ENTRADA LE
                                    ON LE.ID_LOTE_ENTRADA = I.ID_LOTE_ENTRADA
                                 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA)
    WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
      AND TRUNC(L.DATA_MOVIMENTACAO) = TRUNC(CAST(:DATA_MOVIMENTACAO AS DATE));
   UPDATE KORVA_PCP.ITEM_PRATELEIRA
      SET ID_LOTE_ENTRADA = NULL
    WHERE ID_LOTE_ENTRADA IN (SELECT LE.ID_LOTE_ENTRADA FROM KORVA_PCP.LOTE_ENTRADA LE
                               WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA);
END;)";

// The pallet of the box, when it is dismantled as its boxes ship.
constexpr const char* kPalletDesmontar = R"(SELECT /*PRG #7843*/ LE.ID_PALLET
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_PCP.PALLET P ON P.ID_PALLET = LE.ID_PALLET
 WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
   AND NVL(P.DESMONTAR_AUTOMATICO, 0) = 1)";

constexpr const char* kDesmontaPallet = R"(BEGIN
   KORVA_PCP.PKG_PALLET.DESMONTAR_PALLET(:ID_PALLET,1);
END;)";

}  // namespace korva::shipping::sql_item_lote
