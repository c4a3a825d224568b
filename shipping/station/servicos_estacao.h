#pragma once
// Small services of the station that need nothing of the station itself.
#include <string_view>

namespace korva::db {
class Query;
}

namespace korva::shipping {

// Whether the query declares a parameter of that name (letter case ignored); a layout's SQL
// gets only the values it asks for.
bool ExisteParametro(db::Query& query, std::string_view nome);

}  // namespace korva::shipping
