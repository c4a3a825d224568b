#pragma once
// PostgreSQL's text results read as the module's values and field types.
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/field.h"

namespace korva::db {

DataType data_type_of_pg(unsigned type_oid);
int size_of_pg(unsigned type_oid, int type_modifier);
// A column value in PostgreSQL's text output (dates in ISO or day-month-year order).
core::Value decode_pg_text(std::string_view text, DataType type);
// Digits of a number's text that carry its value (no leading zeros, no trailing zeros after
// the point): beyond 15 a double no longer holds it.
int significant_digits(std::string_view number);
// A number's text with the format settings' decimal separator.
std::string localized_number(std::string_view number);

}  // namespace korva::db
