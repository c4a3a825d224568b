#pragma once
// The reversal's statements: the box's records in the order, its shelf place, its quarter and
// the block that takes the box (and a capote's children) back, as statements in their order.
namespace korva::shipping::sql_estorno {

// Q_NumeroCaixaEstorno: the box's shipping records in items of the order, with the product
// and the record's stock entry.
constexpr const char* kNumeroCaixaEstorno = R"(SELECT /*PRG #7843*/ L.ID_ITEM_PEDIDO_LOTE,
       L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.ID_ITEM_PRATELEIRA, P.CODIGO_PRODUTO,
       (SELECT MIN(LE.ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA LE
         WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA AND NVL(LE.ORIGEM, ' ') <> 'E') ID_LOTE_ENTRADA
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY L.ID_ITEM_PEDIDO_LOTE)";

// The shelf place of the record and what fills it now.
constexpr const char* kPrateleira = R"(SELECT /*PRG #7843*/ I.ID_ITEM_PRATELEIRA,
       I.ID_LOTE_ENTRADA
  FROM KORVA_PCP.ITEM_PRATELEIRA I
 WHERE I.ID_ITEM_PRATELEIRA = :ID_ITEM_PRATELEIRA)";

// Q_Estorna_Prateleira, without its commit: the unit ends it.
constexpr const char* kEstornaPrateleira = R"(BEGIN /*PRG #7843*/
   UPDATE KORVA_PCP.ITEM_PRATELEIRA
      SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
    WHERE ID_ITEM_PRATELEIRA = :ID_ITEM_PRATELEIRA;
END;)";

// Q_VerificaQuarteio: the quarter of the box's stock entry tied to the shipping record.
constexpr const char* kVerificaQuarteio = R"(SELECT /*PRG #7843*/ Q.ID_QUARTEIO,
       Q.ID_REGISTRO_ABATE, Q.BANDA, Q.ORIGEM
  FROM KORVA_PCP.QUARTEIO Q
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND LE.ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE
 ORDER BY LE.ID_LOTE_ENTRADA)";

// The records Q_Estorna takes back: the box's, and with a parent product those of the boxes
// of its 15-character prefix whose product is a child of the parent's composition that closes
// with its first child; only records in the item, so another order's box is never touched.
#define KORVA_ESTORNO_ALVO                                                                        \
    " FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"                                                          \
    " WHERE L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"                                   \
    "   AND (L.NUMERO_CAIXA = CAST(:NUMERO AS VARCHAR(30))"                                       \
    "        OR (CAST(:CODIGO_PRODUTO AS VARCHAR(30)) IS NOT NULL"                                \
    "            AND SUBSTR(L.NUMERO_CAIXA, 1, 15) = SUBSTR(CAST(:NUMERO AS VARCHAR(30)), 1, 15)" \
    "            AND L.SEQUENCIAL_PRODUTO IN (SELECT C.SEQUENCIAL_PRODUTO_FILHO"                  \
    "                  FROM KORVA_VEN.COMPOSICAO C"                                               \
    "                  JOIN KORVA_VEN.PRODUTO PP"                                                 \
    "                    ON PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO"                         \
    "                 WHERE PP.CODIGO_PRODUTO = CAST(:CODIGO_PRODUTO AS VARCHAR(30))"             \
    "                   AND NVL(C.ROMANEIO_COMPOSICAO, 0) = 0)))"

// Q_Estorna's statements in the block's order; the block is built per call and ends with the
// station's unit of work (ExecutaUnidade), having no end of its own.
// With QUARTEIO 1: the box's shipping quarter reversed and its package told.
constexpr const char* kEstornaQuarteio =
    "UPDATE KORVA_PCP.QUARTEIO SET DATA_ESTORNO = SYSDATE, USUARIO_ESTORNO = :USUARIO_BANCO"
    " WHERE ID_QUARTEIO = :ID_QUARTEIO;\n"
    "KORVA_PCP.PKG_QUARTEIO.ESTORNAR_QUARTEIO_AUTOMATICO(:ID_REGISTRO_ABATE, :BANDA);\n";
// The records copied into the reversal table.
constexpr const char* kCopiaEstorno =
    "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE_ESTORNO (ID_ITEM_PEDIDO_LOTE_ESTORNO,"
    " ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, USUARIO, DATA, NUMERO_CAIXA,"
    " SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, ID_MOTIVO_ESTORNO_EXPEDICAO)"
    " SELECT L.ID_ITEM_PEDIDO_LOTE, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO,"
    " CAST(:Usuario AS VARCHAR(30)), CAST(:DataOperacao AS DATE), L.NUMERO_CAIXA,"
    " L.SEQUENCIAL_PRODUTO, L.PESO, :Quantidade, :MotivoEstorno" KORVA_ESTORNO_ALVO ";\n";
// The capote carcasses' quarters not yet reversed.
constexpr const char* kEstornaCapote =
    "UPDATE KORVA_PCP.QUARTEIO SET DATA_ESTORNO = SYSDATE, USUARIO_ESTORNO = :USUARIO_BANCO"
    " WHERE DATA_ESTORNO IS NULL AND ID_REGISTRO_ABATE IN"
    " (SELECT L.ID_REGISTRO_ABATE_CAPOTE" KORVA_ESTORNO_ALVO ");\n";
// Each box's first stock entry of origin "E" (made by the shipping).
constexpr const char* kApagaEntrada =
    "DELETE FROM KORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA IN"
    " (SELECT (SELECT MIN(LE.ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA LE"
    " WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA AND LE.ORIGEM = 'E')" KORVA_ESTORNO_ALVO ");\n";
// The records themselves, then the item reopened and recomputed.
constexpr const char* kApagaRegistros =
    "DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE IN"
    " (SELECT L.ID_ITEM_PEDIDO_LOTE" KORVA_ESTORNO_ALVO ");\n";
constexpr const char* kReabreItem =
    "UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 0"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
    "KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO);\n";

#undef KORVA_ESTORNO_ALVO

}  // namespace korva::shipping::sql_estorno
