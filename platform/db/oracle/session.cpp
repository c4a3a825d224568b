#include <cctype>

#include "platform/core/text.h"
#include "platform/db/oracle/rewrite.h"

namespace korva::db::oracle {

const std::vector<std::string>& session_setup_sql() {
    static const std::vector<std::string> sql = {
        // The compatibility schema shadows pg_catalog's operators (||, timestamp arithmetic).
        "SET search_path = compat, oracle, pg_catalog, public",
        // Text converts to dates day-month-year, as the ERP's national-language settings do;
        // dates come back in ISO form for the layer to read.
        "SET datestyle = 'ISO, DMY'",
    };
    return sql;
}

std::string oracle_column_name(std::string_view pg_name) {
    bool has_upper = false;
    for (char c : pg_name)
        if (std::isupper(static_cast<unsigned char>(c))) has_upper = true;
    return has_upper ? std::string(pg_name) : core::ascii_upper(pg_name);
}

}  // namespace korva::db::oracle
