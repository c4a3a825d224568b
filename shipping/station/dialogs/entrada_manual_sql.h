/*
 * Holds the SQL text of the manual entry as inline constants, so several sources can include it
 * without duplicate definitions. The statements take positional binds, except the order's box
 * search, which is cut in two around the order number. A LOTE_ENTRADA row with EXPEDIDO = 0 and no
 * cancellation is a box in stock, while ITEM_PEDIDO_LOTE rows tie box numbers to orders. Nothing
 * here writes a table; drawing a box number from the sequence is the one lasting effect.
 */
#pragma once
// The manual-entry form's statements.
namespace korva::shipping::sql_manual {

// A company without a parameter row gives no row and an unset flag gives null, so the reader has
// to cope with both.
inline constexpr const char* kExpedeProdutoTerceiro =
    "SELECT /*PRG#4398*/ p.expede_produto_terceiro FROM KORVA_VEN.PARAMETROS p"
    " WHERE p.codigo_empresa = :1";
// Decides between the 11-digit box number that carries the company and the 8-digit one, and with
// it the whole label layout.
inline constexpr const char* kImprimeEmpresa =
    "SELECT /*PRG#4398*/ imprime_empresa FROM KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA"
    " WHERE codigo_empresa = :1";
// The flag belongs to the product's line, not to the product. A null flag stays null here, unlike
// in kLinhaTerceiro, and a product without a line gives no row.
inline constexpr const char* kProdutoTerceiro =
    "SELECT /*PRG#4398*/ l.produto_terceiro FROM KORVA_VEN.LINHA_PRODUTO l"
    "  JOIN KORVA_VEN.PRODUTO p ON p.id_linha_produto = l.id_linha_produto"
    " WHERE p.codigo_produto = :1";
// A box number may have several entry rows, so the highest id comes first and the first row
// fetched is the latest entry. NVL counts a row whose CANCELADO was never filled as not cancelled.
inline constexpr const char* kCaixaEstoque = R"(SELECT /*PRG#4398*/
       P.CODIGO_PRODUTO, LE.PESO_LIQUIDO, LE.DATA_PRODUCAO
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE LE.NUMERO_CAIXA = :1 AND LE.EXPEDIDO = 0 AND NVL(LE.CANCELADO, 0) = 0
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";
// The aggregate returns a row even for an unknown box, so 0 means "not cancelled" or "not found"
// alike. One cancelled entry is enough: rows with 0 and 1 give 1.
inline constexpr const char* kCaixaCancelada =
    "SELECT /*PRG#4398*/ NVL(MAX(CANCELADO), 0) FROM KORVA_PCP.LOTE_ENTRADA"
    " WHERE NUMERO_CAIXA = :1";
// The latest shipping record of a box that left no stock behind, in an order of the company.
inline constexpr const char* kNumeroCaixa = R"(SELECT /*PRG#4398*/
       IP.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_ROMANEIO
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE L.NUMERO_CAIXA = :1
   AND L.ID_ITEM_RECEPCAO_PRODUTO IS NULL
   AND P.CODIGO_EMPRESA = :2
   AND EXISTS (SELECT 1 FROM KORVA_PCP.LOTE_ENTRADA LE
                WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA AND LE.EXPEDIDO = 1)
   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.LOTE_ENTRADA LE
                    WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA AND LE.EXPEDIDO = 0
                      AND NVL(LE.CANCELADO, 0) = 0)
 ORDER BY L.DATA_MOVIMENTACAO DESC)";
// Sorted the opposite way to kCaixaEstoque: the oldest shipping record comes first. Neither order
// nor company is filtered here.
inline constexpr const char* kCaixaExpedida = R"(SELECT /*PRG#4398*/
       P.CODIGO_PRODUTO, L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE, L.ID_LOTE
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.NUMERO_CAIXA = :1
 ORDER BY L.ID_ITEM_PEDIDO_LOTE)";
// Answers by existence: a row means the box entered through a reception of type 'X', and no row
// means it did not.
inline constexpr const char* kRecepcaoAutomatica = R"(SELECT /*PRG#4398*/ 1
  FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO I
  JOIN KORVA_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO
 WHERE R.TIPO_RECEPCAO = 'X' AND LE.NUMERO_CAIXA = :1)";
// Also a yes-or-no question: a row comes back when the box's reception item names a product of
// origin.
inline constexpr const char* kRecepcaoComposta = R"(SELECT /*PRG#4398*/ 1
  FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO I
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO
 WHERE I.SEQUENCIAL_PRODUTO_ORIGEM IS NOT NULL AND LE.NUMERO_CAIXA = :1)";
// Both product settings must hold together; a box whose product has just one of them gives no row.
inline constexpr const char* kProdutoSemEtiqueta = R"(SELECT /*PRG#4398*/ 1
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.NUMERO_CAIXA = :1 AND P.MOVIMENTACAO_PRODUCAO = 'A' AND P.FORMA_MOVIMENTACAO = 'S')";
// The lowest id comes first, which makes the first row the product's first EAN for the company.
// Oracle trims a blank code to null, and TextoEtiquetaManual builds a substitute when it gets an
// empty one.
inline constexpr const char* kEan = R"(SELECT /*PRG#4398*/ TRIM(E.CODIGO_EAN)
  FROM KORVA_VEN.PRODUTO_EAN E
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO
 WHERE P.CODIGO_PRODUTO = :1 AND E.CODIGO_EMPRESA = :2
 ORDER BY E.ID_PRODUTO_EAN)";
// No row means the number is no pallet, which tells a pallet's number from other numeric text.
inline constexpr const char* kPallet =
    "SELECT /*PRG #7845*/ id_pallet, tipo FROM KORVA_PCP.PALLET WHERE id_pallet = :1";
// The shipped boxes of the order, for the search; those a product reception shipped by itself
// are left out.
inline constexpr const char* kCaixasExpedidas = R"(SELECT /*PRG#4398*/ P.CODIGO_PRODUTO "Código",
       P.DESCRICAO "Descrição", I.NUMERO_CAIXA "Número Caixa", I.PESO "Peso",
       I.DATA_PRODUCAO "Data Produção"
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE I
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
 WHERE IP.SEQUENCIAL_PEDIDO = )";
// Continues kCaixasExpedidas, which stops after "SEQUENCIAL_PEDIDO = ": the order has to be put
// between the halves, and neither half runs alone. The leading line break keeps the order number
// apart from the AND.
inline constexpr const char* kCaixasExpedidasFim = R"(
   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO IR
                     JOIN KORVA_VEN.RECEPCAO_PRODUTO R
                       ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO
                     JOIN KORVA_PCP.LOTE_ENTRADA LE
                       ON LE.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO
                    WHERE R.TIPO_RECEPCAO = 'X' AND LE.NUMERO_CAIXA = I.NUMERO_CAIXA)
 ORDER BY P.CODIGO_PRODUTO, I.NUMERO_CAIXA)";
// NVL makes an unset flag read as 0, but an unknown product still gives no row at all.
inline constexpr const char* kLinhaTerceiro =
    "SELECT /*PRG#4398*/ NVL(l.produto_terceiro, 0) FROM KORVA_VEN.LINHA_PRODUTO l"
    "  JOIN KORVA_VEN.PRODUTO p ON p.id_linha_produto = l.id_linha_produto"
    " WHERE p.codigo_produto = :1";
// An outside supplier's box in stock of the product and the weight typed, newest first.
inline constexpr const char* kCaixaTerceiro = R"(SELECT /*PRG#4398*/ LE.NUMERO_CAIXA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE LE.EXPEDIDO = 0 AND NVL(LE.CANCELADO, 0) = 0
   AND P.CODIGO_PRODUTO = :1 AND LE.PESO_LIQUIDO = :2
 ORDER BY LE.DATA_PRODUCAO DESC)";
// Here too a null setting reads as 0, while a company without parameters gives no row.
inline constexpr const char* kParametroEstocagem =
    "SELECT /*PRG#4398*/ NVL(utiliza_estocagem_producao, 0) FROM KORVA_PCP.PARAMETROS"
    " WHERE codigo_empresa = :1";
// Gives one row per shelf place of the product, so it is the presence of a row that counts, not
// how many there are.
inline constexpr const char* kPrateleirasProduto = R"(SELECT /*PRG#4398*/ 1
  FROM KORVA_PCP.PRATELEIRA PR
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
 WHERE P.CODIGO_PRODUTO = :1)";
// The box is on a shelf and in no order.
inline constexpr const char* kVerificaCaixa = R"(SELECT /*PRG#4398*/ 1
  FROM KORVA_PCP.PRATELEIRA PR
  JOIN KORVA_PCP.ITEM_PRATELEIRA IP ON IP.ID_PRATELEIRA = PR.ID_PRATELEIRA
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IP.ID_LOTE_ENTRADA
 WHERE LE.NUMERO_CAIXA = :1 AND LE.ID_ITEM_PEDIDO_LOTE IS NULL)";
// Each run uses up a number, and a rollback does not give it back, so an abandoned entry leaves a
// gap. Run it once per box.
inline constexpr const char* kNovaCaixa =
    "select /*PRG#4398*/ korva_pcp.sq_numero_caixa.nextval caixa from dual";

}  // namespace korva::shipping::sql_manual
