/*
 * Rewrites a query's SQL so that it ends in an ORDER BY on the clicked column, then reopens it.
 * The marker line written before the clause lets the next click find the old ordering and replace
 * it instead of adding a second one.
 */
#include "frame/ordem_coluna.h"

#include "frame/forms/clique_titulo_grid.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

namespace {
constexpr std::string_view kMarcaWhere = "/* Clausula WHERE */";
constexpr std::string_view kMarcaOrderBy = "/* Clausula ORDER BY */";
}  // namespace

void OrdenaSQLPorLinhas(db::Query& query, std::string_view campo) {
    std::vector<std::string> linhas = query.sql().lines();
    const int marca = query.sql().last_index_containing(kMarcaOrderBy);
    if (marca > 0)
        linhas.resize(static_cast<size_t>(marca));
    else
        linhas.emplace_back(kMarcaWhere);
    linhas.emplace_back(kMarcaOrderBy);
    linhas.push_back("ORDER BY " + NomeCampoEntreAspas(std::string(campo)));
    query.sql().assign(linhas);
}

void OrdenaColunaPorLinhas(ui::Application& app, ui::Column& column) {
    // Reopening may rebuild the grid's columns: the field name is taken first.
    const std::string campo = column.field_name;
    db::DataSource* fonte = column.grid().data_source();
    db::Query* query = fonte ? fonte->dataset() : nullptr;
    if (!query || campo.empty()) return;
    ui::HourGlass ampulheta(app);
    // The query is closed before its text changes, and open() then runs the new statement.
    query->close();
    OrdenaSQLPorLinhas(*query, campo);
    query->open();
}

}  // namespace korva::frame
