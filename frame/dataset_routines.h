#pragma once
// Shared routines over a caller's dataset.
#include <string_view>

namespace korva::db {
class Query;
}

namespace korva::frame {

// Whether the current row of the query holds a real change: a blob field by its modified flag;
// other fields in edit state when their new and old values differ as text, in insert state
// when they are not null. False without a query, an open query or a current row.
bool DataSetAlterado(db::Query* query);

// Replaces old_text by new_text in every SQL line of the query, line by line (an occurrence
// split across lines is not found). Changing the SQL closes the query.
void SubstituiTextoSQL(db::Query& query, std::string_view old_text, std::string_view new_text);

}  // namespace korva::frame
