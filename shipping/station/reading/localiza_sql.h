#pragma once
// The three texts Q_Localiza takes: the station's own, the items that take a product or a
// product it substitutes, and the composition child of an item. Each returns the same columns
// over the same band (0 for unit items and products of standard weight, else the gross weight).
#include <string>

namespace korva::shipping::sql_localiza {

inline constexpr const char* kColunas = R"(SELECT /*PRG #7843*/ X.SEQUENCIAL_ITEM_PEDIDO,
       X.DATA_VALIDADE, X.QUANTIDADE_PEDIDO,
       X.QUANTIDADE_PEDIDO - X.FAIXA_LIMITE QUANTIDADE_MINIMA,
       X.QUANTIDADE_PEDIDO + X.FAIXA_LIMITE QUANTIDADE_MAXIMA, X.PESADO,
       GREATEST(X.QUANTIDADE_PEDIDO - X.PESADO, 0) RESTANTE, X.PESO_TOTAL, X.TIPO_UNIDADE_MEDIDA,
       X.EXPEDIDO, X.LIBERADO, X.SITUACAO_PEDIDO, X.SITUACAO_SEFAZ_EXPEDICAO, X.PEDIDO_EXPEDIDO,
       X.NUMERO_PEDIDO, X.APURACAO_QUANTIDADE_EXPEDIDA, X.SITUACAO_SEFAZ_REMESSA
  FROM ()";

inline constexpr const char* kFaixa =
    R"(CASE WHEN NVL(IP.TIPO_QUANTIDADE, 'U') = 'U' OR NVL(PR.PERMITE_PESO_PADRAO, 0) = 1
                    THEN 0 ELSE NVL(PR.PESO_BRUTO, 0) END FAIXA_LIMITE,)";

// The columns of the item's own order and state, after the shipped quantities; the item with
// its order and product; the items loaded at the dock.
inline constexpr const char* kPedido = R"(
               (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOG G
                 WHERE G.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                   AND NVL(G.LIBERACAO, 0) = 1) LIBERADO,
               P.SITUACAO SITUACAO_PEDIDO, P.SITUACAO_SEFAZ_EXPEDICAO,
               NVL(P.EXPEDIDO, 0) PEDIDO_EXPEDIDO, P.NUMERO_PEDIDO,
               NVL(PR.APURACAO_QUANTIDADE_EXPEDIDA, 0) APURACAO_QUANTIDADE_EXPEDIDA,
               P.SITUACAO_SEFAZ_REMESSA
          FROM KORVA_VEN.ITEM_PEDIDO IP
          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)";
inline constexpr const char* kEmbarque = R"(
         WHERE NVL(IP.MODO_EMBARQUE, 'L') = 'L')";

// With Sequencial_Item_Pedido 0 the order's items of the product (not wholly cut, not the
// parent of a composition that ships as one); with an item, that item too when its product has
// a composition.
inline std::string TextoEstacao() {
    return std::string(kColunas) + R"(SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.DATA_VALIDADE,
               NVL(IP.QUANTIDADE, 0) QUANTIDADE_PEDIDO,
               )" +
           kFaixa +
           R"(
               CASE WHEN NVL(IP.TIPO_QUANTIDADE, 'U') = 'U'
                    THEN (SELECT DECODE(NVL(PR.APURACAO_QUANTIDADE_EXPEDIDA, 0), 1,
                                        NVL(SUM(L.QUANTIDADE), 0), COUNT(*))
                            FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)
                    ELSE (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) END PESADO,
               (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) PESO_TOTAL,
               NVL(IP.TIPO_QUANTIDADE, 'U') TIPO_UNIDADE_MEDIDA, NVL(IP.EXPEDIDO, 0) EXPEDIDO,)" +
           kPedido + kEmbarque + R"(
           AND ((IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                 AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
                 AND NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) - NVL(IP.QUANTIDADE_CORTE, 0) > 0
                 AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO
                                  WHERE CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                                    AND NVL(CO.ROMANEIO_COMPOSICAO, 0) = 1))
                OR (IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
                    AND EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO
                                 WHERE CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)))) X
 ORDER BY X.EXPEDIDO, X.SEQUENCIAL_ITEM_PEDIDO)";
}

// Q_LocalizaSimilares: the order's items without a composition whose product is the product
// read, or one for which it is a registered substitute, with something left to ship; the
// quantity is the one to invoice and shipped units count the records.
inline std::string TextoSimilares() {
    return std::string(kColunas) + R"(SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.DATA_VALIDADE,
               NVL(IP.QUANTIDADE_FATURAR, NVL(IP.QUANTIDADE, 0)) QUANTIDADE_PEDIDO,
               )" +
           kFaixa +
           R"(
               CASE WHEN NVL(IP.TIPO_QUANTIDADE, 'U') = 'U'
                    THEN (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)
                    ELSE (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) END PESADO,
               (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) PESO_TOTAL,
               NVL(IP.TIPO_QUANTIDADE, 'U') TIPO_UNIDADE_MEDIDA, NVL(IP.EXPEDIDO, 0) EXPEDIDO,)" +
           kPedido + kEmbarque + R"(
           AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
           AND NVL(IP.COMPOSICAO, 0) = 0
           AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO
                            WHERE CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)
           AND (PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
                OR EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G
                             JOIN KORVA_VEN.PRODUTO PS
                               ON PS.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO
                            WHERE G.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                              AND PS.CODIGO_PRODUTO = :CODIGO_PRODUTO))) X
 WHERE X.QUANTIDADE_PEDIDO - X.PESADO > 0
 ORDER BY X.SEQUENCIAL_ITEM_PEDIDO
)";
}

// TextoSimilares' text kept, for the questions asked ahead.
inline const std::string& Similares() {
    static const std::string texto = TextoSimilares();
    return texto;
}

// Q_LocalizaComposicao: the item when the product read is a child of its composition, ordered
// as the sum of child quantity times the quantity to invoice, shipped as its records of
// composition children in warehouses of the order's company; shipped when nothing remains.
inline std::string TextoComposicao() {
    return std::string(kColunas) +
           R"(SELECT Y.*, DECODE(SIGN(Y.QUANTIDADE_PEDIDO - Y.PESADO), 1, 0, 1) EXPEDIDO
          FROM (SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.DATA_VALIDADE, PF.DESCRICAO DESCRICAO_FILHO,
               (SELECT SUM(NVL(C2.QUANTIDADE, 1))
                  FROM KORVA_VEN.COMPOSICAO C2
                 WHERE C2.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO) *
               NVL(IP.QUANTIDADE_FATURAR, NVL(IP.QUANTIDADE, 0)) QUANTIDADE_PEDIDO,
               )" +
           kFaixa +
           R"(
               (SELECT CASE WHEN NVL(IP.TIPO_QUANTIDADE, 'U') = 'U' THEN COUNT(*)
                            ELSE NVL(SUM(L.PESO), 0) END
                  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.NUMERO_CAIXA = L.NUMERO_CAIXA
                  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                   AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                   AND NVL(LE.CANCELADO, 0) = 0
                   AND LE.SEQUENCIAL_PRODUTO IN (SELECT C3.SEQUENCIAL_PRODUTO_FILHO
                                                   FROM KORVA_VEN.COMPOSICAO C3
                                                  WHERE C3.SEQUENCIAL_PRODUTO =
                                                        IP.SEQUENCIAL_PRODUTO)) PESADO,
               (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) PESO_TOTAL,
               NVL(IP.TIPO_QUANTIDADE, 'U') TIPO_UNIDADE_MEDIDA,)" +
           kPedido + R"(
          JOIN KORVA_VEN.COMPOSICAO CO ON CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          JOIN KORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO)" +
           kEmbarque +
           R"(
           AND IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
           AND PF.CODIGO_PRODUTO = :CODIGO_PRODUTO) Y) X
 ORDER BY X.EXPEDIDO, X.DESCRICAO_FILHO)";
}

}  // namespace korva::shipping::sql_localiza
