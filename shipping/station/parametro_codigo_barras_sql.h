#pragma once
// The barcode layouts' lookup (Q_ParametoCodigoBarras).

namespace korva::shipping {

// The fields of the layout of one code length; an empty field name keeps every named field.
inline constexpr const char* kParametroCodigoBarras = R"(SELECT /*PRG #7843*/ I.*
  FROM KORVA_PCP.PARAMETRO_CODIGO_BARRAS P
  JOIN KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I
    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS
 WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE
   AND I.COLUNA_RELACIONADA IS NOT NULL
   AND NVL(:COLUNA_RELACIONADA, I.COLUNA_RELACIONADA) = I.COLUNA_RELACIONADA
 ORDER BY I.ID_ITEM_PARAMETRO_CODIGO_BARRAS
)";

}  // namespace korva::shipping
