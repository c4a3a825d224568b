// Stock checks of a read box: products without labels, third parties' warehouses, carcass
// parts already shipped, and the production date the station shows.
#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// The first shipping of the stock entry in an order that is no re-delivery, with its load and
// the piece the product is.
constexpr const char* kEtiquetaExpedida = R"(SELECT /*PRG #7843*/
       P.SEQUENCIAL_ROMANEIO, PR.TIPO_PECA
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE LE.ID_LOTE_ENTRADA = TO_NUMBER(:ID_LOTE_ENTRADA)
   AND NVL(P.REENTREGA, 0) <> 1
 ORDER BY IPL.ID_ITEM_PEDIDO_LOTE)";

// The wording carries its own preposition because it is placed straight after "Etiqueta" in the
// message. Other piece types give no wording.
std::string texto_peca(int64_t tipo_peca) {
    switch (tipo_peca) {
        case 1:
            return "do Traseiro";
        case 2:
            return "da PA";
        case 3:
            return "do Dianteiro";
        default:
            return "";
    }
}

}  // namespace

// True lets the read go on. It passes when no stock entry is open, when the label's origin is "E",
// or when the product is not flagged as having no label. The open and empty tests come first
// because the fields need a current row. A refusal also sets vErro and ends the read as not
// recorded.
bool RegrasEstoque::ValidaProdutoSemEtiqueta() {
    db::Query& q = e_.Q_LoteEntrada;
    if (!q.active() || q.is_empty() || q.field_by_name("ORIGEM_ETIQUETA").as_string() == "E" ||
        q.field_by_name("PRODUTO_SEM_ETIQUETA").as_float() != 1)
        return true;
    MensagemAviso("Atenção! Operação não permitida, o produto " +
                      q.field_by_name("CODIGO_PRODUTO").as_string() + "-" +
                      q.field_by_name("DESCRICAO").as_string() +
                      " não está configurado para utilizar etiquetas!",
                  18, true, false);
    e_.estado.vErro = true;
    e_.FinalizaGravacao(false);
    return false;
}

// An unknown warehouse, or one with TERCEIROS null, counts as the company's own.
bool RegrasEstoque::AlmoxarifadoTerceiros(double CodigoAlmoxarifado) {
    return db::query_value<double>(e_.Sessao(), frame::kDataBase,
                                   "SELECT /*PRG #7843*/ TERCEIROS FROM KORVA_MAT.ALMOXARIFADO\n"
                                   " WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO",
                                   CodigoAlmoxarifado)
               .value_or(0) == 1;
}

// True means already shipped, with the message shown. Re-delivery orders are left out by the
// query, so they do not count. Piece type 1 in load 45 reads "Etiqueta do Traseiro já expedida no
// Romaneio 45.".
bool RegrasEstoque::EtiquetaJaExpedida(const std::string& IdLoteEntrada) {
    db::Query q(e_.Sessao(), frame::kDataBase);
    q.sql().set_text(kEtiquetaExpedida);
    q.param_by_name("ID_LOTE_ENTRADA").set_as_string(IdLoteEntrada);
    q.open();
    if (q.is_empty()) return false;
    MensagemAviso("Etiqueta " + texto_peca(q.field_by_name("TIPO_PECA").as_integer()) +
                      " já expedida no Romaneio " +
                      std::to_string(q.field_by_name("SEQUENCIAL_ROMANEIO").as_integer()) + ".",
                  20, true, false);
    return true;
}

// The date on screen counts only while the operator can see and edit it, and it loses its time
// part; otherwise Data comes back untouched.
core::DateTime RegrasEstoque::DataProducaoTela(core::DateTime Data) {
    if (e_.AdrockDateTimeEdit1->visible() && e_.AdrockDateTimeEdit1->enabled())
        return e_.AdrockDateTimeEdit1->date().date();
    return Data;
}

// The counterpart of DataProducaoTela: an enabled edit holds the operator's own date and is not
// overwritten, while a disabled one mirrors the stock entry just opened. An empty result leaves
// the shown date as it was.
void RegrasEstoque::Q_LoteEntradaAfterOpen(db::Query& dataset) {
    if (e_.AdrockDateTimeEdit1 == nullptr || dataset.is_empty() ||
        e_.AdrockDateTimeEdit1->enabled())
        return;
    e_.AdrockDateTimeEdit1->set_date(dataset.field_by_name("DATA_PRODUCAO").as_date_time());
}

}  // namespace korva::shipping
