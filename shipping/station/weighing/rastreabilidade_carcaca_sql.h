#pragma once
// The statements of the carcass traceability at weighing that the label dialogs do not share:
// the composed box of the label, the piece's family, and the hindquarter against the P.A.
namespace korva::shipping::sql_rastreabilidade_carcaca {

// The product of the label's box in a warehouse of the company.
inline constexpr const char* kComposicaoComposta = R"(SELECT P.CODIGO_PRODUTO
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO
 WHERE L.NUMERO_CAIXA = :1 AND A.CODIGO_EMPRESA = :2)";

// The yield parameters of the product in the family of the piece type, the product first.
inline constexpr const char* kParametroRendimento = R"(SELECT P.SEQUENCIAL_PRODUTO, M.*
  FROM KORVA_PCP.FAMILIA F
  JOIN KORVA_PCP.FAMILIA_MATERIA_PRIMA M ON M.ID_FAMILIA = F.ID_FAMILIA
  JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
 WHERE F.REFERENCIA_RASTREABILIDADE = :1 AND P.CODIGO_PRODUTO = :2)";

// A hindquarter was produced of the side (reversed quarters count).
inline constexpr const char* kQuartoTraseiroProduzido = R"(SELECT /*PRG#7794*/ 1
  FROM KORVA_PCP.QUARTEIO Q
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO
 WHERE Q.ID_REGISTRO_ABATE = :1 AND Q.BANDA = :2 AND P.QUARTO_TRASEIRO = 1)";

inline constexpr const char* kProdutoQuartoTraseiro =
    "SELECT /*PRG#7794*/ QUARTO_TRASEIRO FROM KORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1";

// The P.A. of the side was taken (reversed quarters count).
inline constexpr const char* kPABaixada = R"(SELECT /*PRG#7794*/ 1
  FROM KORVA_PCP.QUARTEIO Q
 WHERE Q.ID_REGISTRO_ABATE = :1 AND Q.BANDA = :2 AND Q.TIPO_PECA IN (2, 9))";

}  // namespace korva::shipping::sql_rastreabilidade_carcaca
