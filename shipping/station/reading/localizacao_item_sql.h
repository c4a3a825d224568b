#pragma once
// The statements of the order-item matching: the item's shipping criterion, the line's rules,
// the order's release of the oldest-stock rule, the item's FIFO campaign and the box's last
// pallet movement.
namespace korva::shipping::sql_localizacao {

inline constexpr const char* kExisteCriterio = R"(SELECT /*PRG #7843*/
       ID_CRITERIO_EXPEDICAO, CRITERIO, DATA_INICIAL
  FROM KORVA_VEN.CRITERIO_EXPEDICAO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY ID_CRITERIO_EXPEDICAO
)";

// The line's days, else the sales parameters', else 0.
inline constexpr const char* kLinha = R"(SELECT /*PRG #7843*/
       NVL(L.HABILITA_PEPS, 0) HABILITA_PEPS,
       NVL(L.DIAS_BLOQUEIO_PEPS, NVL(PV.DIAS_BLOQUEIO_PEPS, 0)) DIAS_BLOQUEIO_PEPS,
       NVL(L.DIAS_ALERTA_PEPS, NVL(PV.DIAS_ALERTA_PEPS, 0)) DIAS_ALERTA_PEPS,
       NVL(L.VALIDA_PALLETIZACAO_EXPEDICAO, 0) VALIDA_PALLETIZACAO_EXPEDICAO,
       NVL(L.VALIDA_PRODUCAO_EXPEDICAO, 0) VALIDA_PRODUCAO_EXPEDICAO
  FROM KORVA_VEN.PRODUTO PR
  JOIN KORVA_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = PR.ID_LINHA_PRODUTO
  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
)";

inline constexpr const char* kLiberacao = R"(SELECT /*PRG #7843*/
       LP.USUARIO_LIBERACAO, LP.DATA_LIBERACAO
  FROM KORVA_VEN.LIBERACAO_PEPS LP
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
 WHERE LP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

inline constexpr const char* kCampanhaItem = R"(SELECT /*PRG #7843*/
       NVL(IP.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO)";

inline constexpr const char* kCaixaPalletizada = R"(SELECT /*PRG #7843*/ OPERACAO, ID_PALLET
  FROM KORVA_PCP.MOVIMENTO_PALLET
 WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
 ORDER BY ID_MOVIMENTO_PALLET DESC)";

// The current item takes the box's product without moving: a component of the composed item
// (or of one of its components' own compositions) is the product or a product registered as
// its substitute; or the item's product substitutes some product; or the product replaces a
// component of the item's composition in the company's shipping warehouse (no re-delivery).
inline constexpr const char* kItemTomaProduto = R"(SELECT /*PRG #7843*/ 1 TOMA
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND (EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C
                  JOIN KORVA_VEN.PRODUTO F ON F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
                 WHERE C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                   AND NVL(IP.MODO_EMBARQUE, 'L') = 'L'
                   AND (F.CODIGO_PRODUTO = :CODIGO_PRODUTO
                        OR C.SEQUENCIAL_PRODUTO_FILHO IN
                           (SELECT G.SEQUENCIAL_PRODUTO FROM KORVA_VEN.GRUPO_PRODUTO G
                              JOIN KORVA_VEN.PRODUTO S ON S.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO
                             WHERE S.CODIGO_PRODUTO = :CODIGO_PRODUTO)))
        OR EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C
                     JOIN KORVA_VEN.COMPOSICAO C2 ON C2.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
                     JOIN KORVA_VEN.PRODUTO F ON F.SEQUENCIAL_PRODUTO = C2.SEQUENCIAL_PRODUTO_FILHO
                    WHERE C.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                      AND NVL(IP.MODO_EMBARQUE, 'L') = 'L'
                      AND (F.CODIGO_PRODUTO = :CODIGO_PRODUTO
                           OR C2.SEQUENCIAL_PRODUTO_FILHO IN
                              (SELECT G.SEQUENCIAL_PRODUTO FROM KORVA_VEN.GRUPO_PRODUTO G
                                 JOIN KORVA_VEN.PRODUTO S
                                   ON S.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO
                                WHERE S.CODIGO_PRODUTO = :CODIGO_PRODUTO)))
        OR EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G
                    WHERE G.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)
        OR (NVL(P.REENTREGA, 0) <> 1
            AND EXISTS (SELECT 1
                          FROM KORVA_VEN.PKG_PRODUTO.PPL_COMPOSICAO(
                                   IP.SEQUENCIAL_PRODUTO,
                                   (SELECT PV.CODIGO_ALMOXARIFADO_EXPEDICAO
                                      FROM KORVA_VEN.PARAMETROS PV
                                     WHERE PV.CODIGO_EMPRESA = P.CODIGO_EMPRESA), 1) X
                          JOIN KORVA_VEN.GRUPO_PRODUTO G
                            ON G.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO
                          JOIN KORVA_VEN.PRODUTO S ON S.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO
                         WHERE S.CODIGO_PRODUTO = :CODIGO_PRODUTO))))";

// The production block of a box: its product's material, 0 without the box.
inline constexpr const char* kBloqueioProducao = R"(SELECT /*PRG #7843*/
       KORVA_MAT.PKG_SALDO_ESTOQUE.VALIDA_BLOQUEIO_PRODUCAO(
           :CODIGO_EMPRESA,
           NVL((SELECT MAX(PR.CODIGO_MATERIAL)
                  FROM KORVA_VEN.PRODUTO PR
                  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
                 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA), 0),
           :NUMERO_CAIXA) BLOQUEIO
  FROM DUAL)";

}  // namespace korva::shipping::sql_localizacao
