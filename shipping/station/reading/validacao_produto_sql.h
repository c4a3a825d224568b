#pragma once
// The statements of the product's checks against its item: the order's items of the product,
// the item's criteria, contract and weight rules, the box's shipping criterion, the product's
// weight limits and the substitutes the search offers.
namespace korva::shipping::sql_validacao {

// The order's items of the product loaded at the dock, not wholly cut, not the parent of a
// composition that ships as one.
inline constexpr const char* kVerifica = R"(SELECT /*PRG #7843*/ IP.SEQUENCIAL_ITEM_PEDIDO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND NVL(IP.MODO_EMBARQUE, 'L') = 'L'
   AND NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) - NVL(IP.QUANTIDADE_CORTE, 0) > 0
   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO
                    WHERE CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                      AND NVL(CO.ROMANEIO_COMPOSICAO, 0) = 1))";

// Q_ItemPedidoCriterio: what the item asks of its boxes (market, contract, production order,
// least weight, earliest production date, today's production).
inline constexpr const char* kItemPedidoCriterio = R"(SELECT /*PRG #7843*/
       IP.ID_DESTINO_ABATE, NVL(IP.PERMITE_CARREGAR_PRODUCAO_DIA, 0) PERMITE_CARREGAR_PRODUCAO_DIA,
       NVL(IP.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO, IP.ID_CONTRATO, IP.ID_TABELA_PCP,
       IP.PESO_MINIMO_EXPEDICAO, IP.DATA_VALIDADE,
       NVL(IP.QUANTIDADE_EXPEDIDO, 0) QUANTIDADE_EXPEDIDO, C.DESCRICAO DESCRICAO_CONTRATO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  LEFT JOIN KORVA_VEN.CONTRATO C ON C.ID_CONTRATO = IP.ID_CONTRATO
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
)";

// The item's criterion row the box falls into: its production or validity date in the range
// (bounds included), or its lot.
inline constexpr const char* kCriterio = R"(SELECT /*PRG #7843*/
       ID_CRITERIO_EXPEDICAO, DATA_INICIAL, DATA_FINAL, NVL(QUANTIDADE, 0) QUANTIDADE
  FROM KORVA_VEN.CRITERIO_EXPEDICAO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND ((CRITERIO = 'P' AND :DATA_PRODUCAO BETWEEN DATA_INICIAL AND DATA_FINAL)
        OR (CRITERIO = 'V' AND :DATA_VALIDADE BETWEEN DATA_INICIAL AND DATA_FINAL)
        OR (CRITERIO = 'L' AND NUMERO_LOTE = :NUMERO_LOTE))
 ORDER BY ID_CRITERIO_EXPEDICAO)";

inline constexpr const char* kPesoMinimo = R"(SELECT /*PRG #7843*/
       NVL(IP.PESO_MINIMO_EXPEDICAO, 0) PESO_MINIMO_EXPEDICAO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO)";

// The product's own limits, with its gross weight (the base of the sales parameters' bands).
inline constexpr const char* kValidaPesoProduto = R"(SELECT /*PRG #7843*/ PESO_BRUTO,
       NVL(VALIDAR_LIMITE_PESO, 0) VALIDAR_LIMITE_PESO, TIPO_LIMITE_PESO,
       PESO_EXPED_MAXIMO, PESO_EXPED_MINIMO
  FROM KORVA_VEN.PRODUTO
 WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO
)";

inline constexpr const char* kSubstitutos =
    "  SELECT /*PRG #7843*/ PR.CODIGO_PRODUTO \"Produto\" \n"
    "       , PR.DESCRICAO \"Descricao\" \n"
    "    FROM KORVA_VEN.GRUPO_PRODUTO GP \n"
    "       , KORVA_VEN.PRODUTO PR \n"
    "       , KORVA_VEN.PRODUTO PT \n"
    "   WHERE PT.SEQUENCIAL_PRODUTO = GP.SEQUENCIAL_PRODUTO \n"
    "     AND GP.PRODUTO_SUBSTITUIDO = PR.SEQUENCIAL_PRODUTO \n"
    "     AND PT.CODIGO_PRODUTO = ";

}  // namespace korva::shipping::sql_validacao
