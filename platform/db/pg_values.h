#pragma once
// PostgreSQL's text results read as the module's values and field types.
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/field.h"

namespace korva::db {

DataType data_type_of_pg(unsigned type_oid);
int size_of_pg(unsigned type_oid, int type_modifier);
// A column value in PostgreSQL's text output (dates in ISO or day-month-year order).
core::Value decode_pg_text(std::string_view text, DataType type);

}  // namespace korva::db
