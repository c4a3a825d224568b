#pragma once
// Ordering a grid's query by a clicked column title: the statement is rewritten with the
// ORDER BY marker line and the query reopened, under the hourglass.
#include <string>
#include <string_view>

namespace korva::db {
class Query;
}
namespace korva::ui {
class Application;
class Column;
}  // namespace korva::ui

namespace korva::frame {

// Line by line: the lines from the last ORDER BY marker on are dropped when that marker is past
// the first line; otherwise every line stays and the WHERE marker is added. Then the marker
// and "ORDER BY" the quoted field, ascending.
void OrdenaSQLPorLinhas(db::Query& query, std::string_view campo);

// The clicked column's query (the grid's dataset) ordered by the line rule and reopened;
// nothing without a dataset or a field.
void OrdenaColunaPorLinhas(ui::Application& app, ui::Column& column);

}  // namespace korva::frame
