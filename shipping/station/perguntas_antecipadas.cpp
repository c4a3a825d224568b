#include "shipping/station/perguntas_antecipadas.h"

#include <algorithm>
#include <string>

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/orders/pedidos_itens.h"
#include "shipping/station/parametro_codigo_barras_sql.h"
#include "shipping/station/reading/campanha_fifo_sql.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/localizacao_item_sql.h"
#include "shipping/station/reading/validacao_produto_sql.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping {

const std::vector<std::string_view>& PerguntasAntecipaveis() {
    // Each unit's statement constant, as its dataset or query sends it.
    static const std::vector<std::string_view> lista = {
        // The box read: the box's entry for its item and its stock entry (by the box number),
        // the item with its line, the criterion, the item's campaign and rules, the product's
        // weight rules (by the product); after the box, the items and the load's totals.
        sql_estacao::kProdutoCaixa,
        sql_estacao::kLoteEntrada,
        sql_localiza::Similares(),
        sql_localizacao::kLinha,
        sql_localizacao::kExisteCriterio,
        sql_campanha::kCampanhaItem,
        sql_validacao::kItemPedidoCriterio,
        sql_validacao::kValidaPesoProduto,
        sql_estacao::kItens,
        sql_estacao::kTotalizacaoRomaneio,
        kExpedicaoManual,
        // The weighed box's label and the core's reading of a box without an entry.
        sql_etiquetas::kDiasValidade,
        sql_etiquetas::kChaveProduto,
        sql_etiquetas::kCampos,
        kParametroCodigoBarras,
        sql_verificacao::kLocalizaProduto,
        sql_verificacao::kVerificaEstorno,
    };
    return lista;
}

void ExigeAntecipavel(std::string_view sql) {
    const auto& lista = PerguntasAntecipaveis();
    if (std::find(lista.begin(), lista.end(), sql) == lista.end())
        throw core::Error("A station statement not on the list of questions asked ahead: " +
                          std::string(sql));
}

void PerguntaAntes(db::Database& banco, std::string_view sql, const db::Params& params) {
    ExigeAntecipavel(sql);
    db::ask_ahead(banco, sql, params);
}

void PerguntaAntes(db::Query& q,
                   std::initializer_list<std::pair<std::string_view, core::Value>> valores) {
    ExigeAntecipavel(q.sql().text());
    db::ask_ahead(q, valores);
}

}  // namespace korva::shipping
