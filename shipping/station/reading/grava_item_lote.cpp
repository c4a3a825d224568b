#include "shipping/station/reading/grava_item_lote.h"

#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/param.h"
#include "shipping/station/reading/grava_item_lote_sql.h"

namespace korva::shipping {

namespace {

// The block's text for what this call does: each variant is rewritten and prepared once.
std::string bloco(const ParametrosItemLote& p, bool triangular, bool confirma) {
    std::string sql = "BEGIN /*PRG #7843*/\n";
    if (p.ACEITA) {
        sql += sql_item_lote::kInsere;
        sql += "\n";
        sql += sql_item_lote::kAtualizaItem;
        sql += "\n";
    }
    if (p.ENCERRA) {
        sql += sql_item_lote::kEncerraItem;
        sql += "\n";
        if (triangular) {
            sql += sql_item_lote::kRecepcaoTriangular;
            sql += "\n";
        }
    }
    if (p.LENDOGANCHEIRA != 0) {
        sql += sql_item_lote::kTaraTotal;
        sql += "\n";
    }
    sql += confirma ? "COMMIT;\n" : "NULL;\n";
    sql += "END;";
    return sql;
}

db::Params parametros(const ParametrosItemLote& p) {
    db::Params ps;
    ps.add("SEQUENCIAL_ITEM_PEDIDO").set_as_float(p.SEQUENCIAL_ITEM_PEDIDO);
    ps.add("ID_ITEM_PEDIDO_LOTE").set_as_float(p.ID_ITEM_PEDIDO_LOTE);
    ps.add("ID_LOTE").set_as_string(p.ID_LOTE);
    ps.add("PESO").set_as_float(p.PESO);
    ps.add("NUMERO_CAIXA").set_as_string(p.NUMERO_CAIXA);
    ps.add("DATA_PRODUCAO").set_as_date_time(p.DATA_PRODUCAO);
    ps.add("CODIGO_PRODUTO").set_as_string(p.CODIGO_PRODUTO);
    ps.add("QUANTIDADE").set_as_float(p.QUANTIDADE);
    ps.add("DATA_MOVIMENTACAO").set_as_date_time(p.DATA_MOVIMENTACAO);
    ps.add("CODIGO_ALMOXARIFADO").set_value(p.CODIGO_ALMOXARIFADO);
    ps.add("IMPORTADO").set_as_integer(p.IMPORTADO);
    ps.add("NOME_TERMINAL").set_as_string(p.NOME_TERMINAL);
    ps.add("ID_ITEM_PEDIDO_LOTE_CAPOTE").set_value(p.ID_ITEM_PEDIDO_LOTE_CAPOTE);
    ps.add("TARA").set_as_float(p.TARA);
    ps.add("TARA_TOTAL").set_as_float(p.TARA_TOTAL);
    ps.add("ID_LOTE_ENTRADA").set_as_float(p.ID_LOTE_ENTRADA);
    return ps;
}

}  // namespace

void Q_Item_Lote(db::Database& banco, const ParametrosItemLote& p, bool confirma) {
    const bool triangular =
        p.ENCERRA && db::query_value<int64_t>(banco, sql_item_lote::kIdentificaExpedicaoTriangular,
                                              p.SEQUENCIAL_ITEM_PEDIDO)
                         .has_value();
    banco.connection().execute(bloco(p, triangular, confirma), parametros(p));
}

}  // namespace korva::shipping
