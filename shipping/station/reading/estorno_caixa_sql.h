#pragma once
// The reversal's statements: the box's records in the order, its shelf place, its quarter and
// the block that takes the box (and a capote's children) back, as statements in their order.
namespace korva::shipping::sql_estorno {

// Q_NumeroCaixaEstorno: the box's shipping records in items of the order, with the product,
// the record's stock entry and the entry it was made from: a composed product of a goods
// receipt, which the reversal makes valid again.
constexpr const char* kNumeroCaixaEstorno = R"(SELECT /*PRG #7843*/ L.ID_ITEM_PEDIDO_LOTE,
       L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.ID_ITEM_PRATELEIRA, P.CODIGO_PRODUTO,
       LE.ID_LOTE_ENTRADA,
       CASE WHEN NVL(AN.PRODUTO_COMPOSTO, 0) = 1 AND AN.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL
            THEN 1 ELSE 0 END PRODUTO_COMPOSTO_ESTORNO,
       AN.ID_LOTE_ENTRADA ID_LOTE_ENTRADA_COMPOSTO, AN.ESPECIE_MOVIMENTO ESP_MOVIMENTO_COMPOSICAO,
       AN.PESO_LIQUIDO PESO_COMPOSICAO, AN.TIPO_MOVIMENTO TIPO_MOVIMENTO_COMPOSTO,
       AN.NUMERO_CAIXA NUMERO_CAIXA_COMPOSICAO, AN.ID_PARAMETRO_LOTE ID_PARAMETRO_LOTE_COMPOSICAO,
       AN.QUANTIDADE QUANTIDADE_COMPOSICAO,
       AN.CODIGO_ALMOXARIFADO CODIGO_ALMOXARIFADO_COMPOSICAO, AN.SEQUENCIAL_PRODUTO
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE
    ON LE.ID_LOTE_ENTRADA = (SELECT MIN(E.ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA E
                              WHERE E.NUMERO_CAIXA = L.NUMERO_CAIXA
                                AND NVL(E.ORIGEM, ' ') <> 'E')
  LEFT JOIN KORVA_PCP.LOTE_ENTRADA AN ON AN.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA_ANTERIOR
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA
   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY L.ID_ITEM_PEDIDO_LOTE)";

// Q_ItemPedidoLoteSemCodBarra: the shipped lines with the batch id of a product that moves
// without labels, in the station's load's orders not invoiced.
constexpr const char* kItemPedidoLoteSemCodBarra = R"(SELECT /*PRG #7843*/
       L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, P.CODIGO_PRODUTO
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.PRODUTO P
    ON P.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO)
 WHERE L.ID_LOTE = :ID_LOTE
   AND P.FORMA_MOVIMENTACAO = 'S'
   AND P.MOVIMENTACAO_PRODUCAO = 'A'
   AND PE.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND NVL(PE.SITUACAO, 'A') <> 'F'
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
// With PRODUTO_COMPOSTO 1: the composed product's entry valid again and in the stock account.
constexpr const char* kReativaComposto =
    "UPDATE KORVA_PCP.LOTE_ENTRADA SET CANCELADO = 0, EXPEDIDO = 0"
    " WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA_COMPOSICAO;\n"
    "KORVA_PCP.PKG_LOTE_ENTRADA.INCLUIR_CONTA_CORRENTE(SYSDATE, :ESPECIE_MOVIMENTO_COMPOSICAO,"
    " :ID_LOTE_ENTRADA_COMPOSICAO, :PESO_COMPOSICAO, :SEQUENCIAL_PRODUTO,"
    " :TIPO_MOVIMENTO_COMPOSTO, :NUMERO_CAIXA_COMPOSICAO, 0, 0, 0, KORVA.PKG_KORVA.GET_EMPRESA,"
    " :ID_PARAMETRO_LOTE_COMPOSICAO, :QUANTIDADE_COMPOSICAO, :ID_LINHA_PRODUCAO_COMPOSICAO,"
    " :CODIGO_ALMOXARIFADO_COMPOSICAO, 0, 0, 'E', NULL);\n";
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
