#pragma once
// Statements of the read's entry over the tables the read context is filled from.

namespace korva::shipping {

// Q_VerificaCaixaRecepcaoProduto: a row when the box came into stock with the incoming invoice
// that the return invoice SEQUENCIAL_NOTA_SAIDA sends back.
constexpr const char* kVerificaCaixaRecepcaoProduto = R"(SELECT /*PRG #7843*/ LE.ID_LOTE_ENTRADA
  FROM KORVA_FIS.NOTA_SAIDA NS
  JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.SEQUENCIAL_NOTA_ENTRADA = NS.SEQUENCIAL_NOTA_ENTRADA
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
   AND LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(LE.CANCELADO, 0) = 0)";

}  // namespace korva::shipping
