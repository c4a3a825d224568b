/*
 * Takes hold of a box and its order item, then writes the box's shipping record. TravaCaixaItem
 * sends the locks and the renewed checks as one batch and turns the results, found by their
 * position, into a TravaItemLote; Q_Item_Lote afterwards runs a single block that bloco assembles
 * from the flags. Both leave the transaction to the caller, so the locks protect the write only
 * when the two calls share one transaction.
 */
#include "shipping/station/reading/grava_item_lote.h"

#include <string_view>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/param.h"
#include "platform/db/pg_values.h"
#include "shipping/station/reading/grava_item_lote_sql.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping {

namespace {

// The block's text for what this call does: each variant is rewritten and prepared once.
std::string bloco(const ParametrosItemLote& p, bool triangular) {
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
    // PL/SQL does not accept an empty block, so this statement keeps the text valid when no flag
    // is set.
    sql += "NULL;\nEND;";
    return sql;
}

// Adds the same values whichever fragments the block holds; ACEITA, ENCERRA and LENDOGANCHEIRA are
// left out because they only choose the text.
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
    ps.add("CODIGO_EMPRESA").set_as_float(p.CODIGO_EMPRESA);
    ps.add("UTILIZAARQUIVOARMAZEM").set_as_integer(p.UTILIZAARQUIVOARMAZEM);
    return ps;
}

}  // namespace

core::Value CelulaResultado(const db::Result& r, int linha, int coluna) {
    // Tested first, so a null cell gives an empty Value and its text is not decoded.
    if (r.is_null(linha, coluna)) return {};
    return db::decode_pg_text(r.text(linha, coluna), db::data_type_of_pg(r.column_type(coluna)));
}

TravaItemLote TravaCaixaItem(db::Database& banco, const ParametrosItemLote& p,
                             std::string_view localiza, const core::Value& pedido,
                             const core::Value& produto_localiza) {
    // The box is asked again what the stock checks asked of it: a record whose box came back
    // into stock (a released return) no longer holds it.
    std::vector<std::string_view> consultas = {
        sql_item_lote::kTravaLoteEntrada, sql_item_lote::kTravaItem, sql_verificacao::kNumeroCaixa,
        sql_item_lote::kChaveHora};
    // The four queries above keep positions 0 to 3 and this one, when asked, takes 4; the optional
    // ones after it shift. Closing with an order and localiza gives 4, 5 and 6, while localiza
    // alone comes at 4, hence the saved indexes. A new query put in front would break the fixed
    // reads of r below.
    if (p.ENCERRA) consultas.push_back(sql_item_lote::kIdentificaExpedicaoTriangular);
    db::Params ps = parametros(p);
    // The box's records in the order, asked under the item's lock: a box without stock entry
    // has no record the check above finds.
    const size_t i_no_pedido = consultas.size();
    if (!pedido.is_null()) {
        consultas.push_back(sql_verificacao::kCaixaExpedidaPedido);
        ps.add("SEQUENCIAL_PEDIDO").set_value(pedido);
    }
    const size_t i_localiza = consultas.size();
    // The item's own number stands for Q_LocalizaBeforeOpen's: for an item without composition
    // it adds no row, for a composition item it is the current one.
    if (!localiza.empty()) {
        consultas.push_back(localiza);
        // Already added when the order was given; otherwise pedido is null and is bound as such,
        // so the text still finds its parameter.
        if (ps.find_param("SEQUENCIAL_PEDIDO") == nullptr)
            ps.add("SEQUENCIAL_PEDIDO").set_value(pedido);
        // The product the item's row was found by, when not the one shipped.
        if (!produto_localiza.is_null())
            ps.param_by_name("CODIGO_PRODUTO").set_value(produto_localiza);
    }
    // One parameter set serves the whole batch, so a CODIGO_PRODUTO replaced above reaches each
    // query in it. p itself keeps the shipped product for the write.
    std::vector<db::Result> r = banco.connection().execute_each(consultas, ps);
    TravaItemLote t;
    // r[0] is not read: that query is there for its lock. An item without a row counts as not
    // closed.
    t.item_expedido = r[1].rows() > 0 && CelulaResultado(r[1], 0, 0).as_float() == 1;
    if (r[2].rows() > 0) {
        RegistroCaixa reg;
        reg.sequencial_pedido = CelulaResultado(r[2], 0, 0).as_text();
        reg.sequencial_romaneio = CelulaResultado(r[2], 0, 1).as_text();
        reg.data_movimentacao = CelulaResultado(r[2], 0, 2).as_date_time();
        reg.nome_terminal = CelulaResultado(r[2], 0, 5).as_text();
        t.registro = reg;
    }
    t.id_item_pedido_lote = CelulaResultado(r[3], 0, 0).as_float();
    t.agora = CelulaResultado(r[3], 0, 1).as_date_time();
    // ENCERRA is tested first because without it position 4 belongs to another query or does not
    // exist.
    t.triangular = p.ENCERRA && r[4].rows() > 0;
    t.expedida_no_pedido = !pedido.is_null() && r[i_no_pedido].rows() > 0 &&
                           CelulaResultado(r[i_no_pedido], 0, 0).as_float() >= 1;
    if (!localiza.empty()) {
        const db::Result& l = r[i_localiza];
        int linha = -1;
        // Takes the first row whose first column is this item's number. With none, linha stays -1
        // and t.pedido stays empty, which tells the caller that the item was not found again.
        for (int i = 0; i < l.rows() && linha < 0; ++i)
            if (CelulaResultado(l, i, 0).as_float() == p.SEQUENCIAL_ITEM_PEDIDO) linha = i;
        if (linha >= 0) {
            auto coluna = [&](const char* nome) {
                // Column names are raised to upper case before comparing, so nome must be given in
                // upper case; an absent column gives a null Value.
                for (int c = 0; c < l.columns(); ++c)
                    if (core::ascii_upper(l.column_name(c)) == nome)
                        return CelulaResultado(l, linha, c);
                return core::Value();
            };
            PedidoLocalizado pl;
            pl.situacao_pedido = coluna("SITUACAO_PEDIDO").as_text();
            pl.situacao_sefaz_expedicao = coluna("SITUACAO_SEFAZ_EXPEDICAO").as_text();
            pl.situacao_sefaz_remessa = coluna("SITUACAO_SEFAZ_REMESSA").as_text();
            pl.numero_pedido = coluna("NUMERO_PEDIDO").as_text();
            const core::Value expedido = coluna("PEDIDO_EXPEDIDO");
            pl.pedido_expedido = !expedido.is_null() && expedido.as_float() == 1;
            t.pedido = pl;
        }
    }
    return t;
}

void Q_Item_Lote(db::Database& banco, const ParametrosItemLote& p, bool triangular) {
    banco.connection().execute(bloco(p, triangular), parametros(p));
}

}  // namespace korva::shipping
