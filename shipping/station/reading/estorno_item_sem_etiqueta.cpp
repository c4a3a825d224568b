// The reversal of a shipped line of a product without labels, by the batch id typed in manual
// entry: the same block as a box's, the items reopened on the line's item, the count and the
// load's totals.
#include <string>

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/estorno_caixa.h"
#include "shipping/station/reading/estorno_caixa_sql.h"
#include "shipping/station/reading/grava_item_lote.h"

namespace korva::shipping {

namespace {

enum ColunaLinha { kRegistro, kItem, kCaixa, kProduto };

}  // namespace

bool EstornoCaixa::EstornaItemSemEtiqueta(const std::string& IdLote) {
    db::Params pl;
    pl.add("ID_LOTE").set_as_string(IdLote);
    pl.add("SEQUENCIAL_ROMANEIO").set_value(CampoRomaneio("SEQUENCIAL_ROMANEIO"));
    const db::Result linhas =
        e_.BancoEstacao().connection().execute(sql_estorno::kItemPedidoLoteSemCodBarra, pl);
    if (linhas.rows() == 0) return false;

    Estorno x;
    x.item = NumeroCampo(CelulaResultado(linhas, 0, kItem));
    x.numero = CelulaResultado(linhas, 0, kCaixa).as_text();
    x.produto = CelulaResultado(linhas, 0, kProduto).as_text();
    x.caixa_log = IdLote;
    // Only a capote's row, or a capote item's carcass label, names a product here.
    x.grade_composicao = false;
    Executa(x);

    e_.Q_Itens.close();
    e_.Q_Itens.open();
    e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(x.item));
    e_.SomOK();
    ContaEstorno();
    e_.Pedidos.AtualizaTotalizacaoRomaneio();
    return true;
}

}  // namespace korva::shipping
