#pragma once
// Statements of the boxes a weighing makes.

namespace korva::shipping::sql_novas_caixas {

// Q_ComposicaoSemEtiqueta: the parts of a product without label that moves as its parts, each
// with its share of the weight and its pieces, and whether the part itself has a label.
inline constexpr const char* kComposicaoSemEtiqueta = R"(SELECT /*PRG #7843*/
       PF.CODIGO_PRODUTO, PF.SEQUENCIAL_PRODUTO, PF.DESCRICAO,
       ROUND(:PESO * CO.PERCENTUAL_PESO / 100, 3) PESO_PECA,
       ROUND(:QUANTIDADE * NVL(CO.QUANTIDADE, 1), 1) QUANTIDADE_PECA,
       NVL(PF.PRODUTO_SEM_ETIQUETA, 0) PRODUTO_SEM_ETIQUETA
  FROM KORVA_VEN.COMPOSICAO CO
  JOIN KORVA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
 WHERE CO.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND PP.FORMA_MOVIMENTACAO = 'S'
   AND PP.MOVIMENTACAO_PRODUCAO = 'A'
   AND NVL(CO.ROMANEIO_COMPOSICAO, 0) = 0
 ORDER BY PF.CODIGO_PRODUTO)";

// The warehouse of an address, among the warehouses the user sees.
inline constexpr const char* kAlmoxarifadoEndereco = R"(SELECT /*PRG #7843*/
       EA.CODIGO_ALMOXARIFADO, EA.ID_ENDERECO_ALMOXARIFADO
  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO EA
  JOIN KORVA_MAT.V_ALMOXARIFADO VA ON VA.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO
 WHERE EA.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO)";

}  // namespace korva::shipping::sql_novas_caixas
