#pragma once
// Values as korva-sql prints them: numbers in plain decimal notation without trailing zeros,
// dates as "YYYY-MM-DD HH:MM:SS", null as an empty field.
#include <string>
#include <string_view>

namespace korva::tools {

// text as PostgreSQL sends it for a column of type oid type_oid.
std::string format_field(unsigned type_oid, std::string_view text);

}  // namespace korva::tools
