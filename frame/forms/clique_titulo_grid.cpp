/*
 * Sorts a grid by rewriting its query's SQL: whatever follows the marker is replaced, so a further
 * click swaps the sort instead of stacking clauses.
 */
#include "frame/forms/clique_titulo_grid.h"

#include <optional>

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

namespace {
constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";
}

std::string NomeCampoEntreAspas(const std::string& campo) {
    std::string r = "\"";
    for (char c : campo) {
        // A field named a"b comes out as "a""b".
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

void CliqueTituloGrid(ui::Component*, ui::Column& Column) {
    // Reopening may rebuild the grid's columns: take what is needed of the column first.
    const std::string campo = Column.field_name;
    ui::DBGrid& grid = Column.grid();
    db::DataSource* source = grid.data_source();
    db::Query* q = source ? source->dataset() : nullptr;
    if (!q) return;
    std::optional<ui::HourGlass> hour_glass;
    if (ui::Application* app = grid.application()) hour_glass.emplace(*app);
    std::string text = q->sql().text();
    size_t cut = text.find(kMarcaOrderBy);
    // SELECT A FROM T becomes SELECT * FROM (SELECT A FROM T) X; the next click finds the marker
    // and keeps that text, so no second wrapper appears.
    std::string kept =
        cut != std::string::npos ? text.substr(0, cut) : "SELECT * FROM (" + text + ") X";
    q->close();
    q->sql().set_text(kept);
    q->sql().add(kMarcaOrderBy);
    q->sql().add("ORDER BY " + NomeCampoEntreAspas(campo));
    q->open();
}

}  // namespace korva::frame
