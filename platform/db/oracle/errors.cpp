/*
 * Turns PostgreSQL failures into DatabaseError objects whose text reads like Oracle's. A failed
 * result goes through error_from_result, which keeps a message that already carries an ORA code
 * and otherwise has map choose a code and wording by SQLSTATE. A failure without a result has just
 * its wording to go by, so error_from_text searches that, and the remaining builders give fixed
 * texts. When a result's message is reworded, the server's own words travel in a separate field
 * and full_text joins them again.
 */
#include "platform/db/oracle/errors.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/text.h"

namespace korva::db::oracle {

namespace {

// A null result or an absent field both read as an empty string, so callers test for empty and
// never for null.
std::string field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? v : "";
}

constexpr auto& upper = core::ascii_upper;

// Pads the code to five digits, as Oracle prints it: 1 gives "ORA-00001: ".
std::string ora(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    return buf;
}

// A message already in Oracle's form ("ORA-20001: ...", as the stand-in routines raise
// their own errors): its code, or 0.
int oracle_code_of(const std::string& message) {
    // The length test comes first because it makes reading message[9] valid: four characters of
    // prefix, five digits at 4 to 8, then the colon.
    if (message.size() < 10 || message.compare(0, 4, "ORA-") != 0 || message[9] != ':') return 0;
    int code = 0;
    for (size_t i = 4; i < 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(message[i]))) return 0;
        code = code * 10 + (message[i] - '0');
    }
    return code;
}

// Code 0 means no mapping. A nonzero code with empty text means the server's message itself
// follows the ORA prefix.
struct Mapped {
    int code;
    std::string text;  // Oracle's own wording, before the original message
};

Mapped map(const std::string& state, const std::string& message, const PGresult* r) {
    // PostgreSQL folds unquoted names to lower case and Oracle to upper, so schema app with
    // constraint orders_pk is shown as APP.ORDERS_PK.
    const std::string schema = upper(field(r, PG_DIAG_SCHEMA_NAME));
    const std::string table = upper(field(r, PG_DIAG_TABLE_NAME));
    const std::string constraint = upper(field(r, PG_DIAG_CONSTRAINT_NAME));
    const std::string qualified = schema.empty() ? constraint : schema + "." + constraint;
    if (state == "23505") return {1, "unique constraint (" + qualified + ") violated"};
    if (state == "23502") {
        std::string column = upper(field(r, PG_DIAG_COLUMN_NAME));
        return {1400, "cannot insert NULL into (\"" + schema + "\".\"" + table + "\".\"" + column +
                          "\")"};
    }
    if (state == "23503") {
        // Both directions of a foreign key failure share this state, so the opening words of the
        // message decide: a child row without its parent is 2291, anything else 2292.
        if (message.rfind("insert or update", 0) == 0)
            return {2291,
                    "integrity constraint (" + qualified + ") violated - parent key not found"};
        return {2292, "integrity constraint (" + qualified + ") violated - child record found"};
    }
    if (state == "23514") return {2290, "check constraint (" + qualified + ") violated"};
    if (state == "42P01") return {942, "table or view does not exist"};
    if (state == "42703") return {904, "invalid identifier"};
    // An unknown function shares 904 with an unknown column; sqlstate() still tells them apart.
    if (state == "42883") return {904, "invalid identifier"};
    if (state == "42501") return {1031, "insufficient privileges"};
    if (state == "42601") return {900, "invalid SQL statement"};
    if (state == "21000") return {1427, "single-row subquery returns more than one row"};
    if (state == "22001") return {12899, "value too large for column"};
    if (state == "22003")
        return {1438, "value larger than specified precision allowed for this column"};
    if (state == "22012") return {1476, "divisor is equal to zero"};
    if (state == "22007" || state == "22008")
        return {1858, "a non-numeric character was found where a numeric was expected"};
    // One state covers bad input for many types, so the type named in the message picks the code:
    // "invalid input syntax for type timestamp" contains "time" and gives 1858.
    if (state == "22P02") {
        if (message.find("numeric") != std::string::npos ||
            message.find("integer") != std::string::npos ||
            message.find("double") != std::string::npos)
            return {1722, "invalid number"};
        if (message.find("date") != std::string::npos || message.find("time") != std::string::npos)
            return {1858, "a non-numeric character was found where a numeric was expected"};
        return {1722, "invalid number"};
    }
    if (state == "40P01") return {60, "deadlock detected while waiting for resource"};
    if (state == "55P03")
        return {54, "resource busy and acquire with NOWAIT specified or timeout expired"};
    // Other errors with state 55000 match nothing below and end as code 0.
    if (state == "55000" && message.find("currval") != std::string::npos)
        return {8002, "sequence CURRVAL is not yet defined in this session"};
    if (state == "57014") return {1013, "user requested cancel of current operation"};
    if (state.rfind("57P", 0) == 0) return {3113, "end-of-file on communication channel"};
    if (state == "P0001") return {20000, ""};  // a routine's error without a code of its own
    if (state.rfind("28", 0) == 0) return {1017, "invalid username/password; logon denied"};
    if (state.rfind("08", 0) == 0) return {3113, "end-of-file on communication channel"};
    return {0, ""};
}

}  // namespace

DatabaseError error_from_result(const pg_result* result) {
    const std::string state = field(result, PG_DIAG_SQLSTATE);
    std::string message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    // Without a primary message the whole error text is used, less its trailing line break.
    if (message.empty() && result) {
        const char* whole = PQresultErrorMessage(result);
        message = whole ? whole : "";
        while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
            message.pop_back();
    }
    const std::string detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    std::string text;
    std::string postgres;
    int code = oracle_code_of(message);
    // The routine chose this code itself, so its text stays as it is and map is not asked, while
    // the SQLSTATE is still kept.
    if (code != 0) {
        text = message;
    } else {
        Mapped m = map(state, message, result);
        code = m.code;
        if (code == 0) {
            text = message;
        } else if (m.text.empty()) {
            text = ora(code) + message;
        } else {
            text = ora(code) + m.text;
            // Set only where Oracle's wording replaced the message; in the other branches the text
            // already holds it and full_text would print it twice.
            postgres = message;
        }
    }
    return DatabaseError(text, state, code, postgres, detail);
}

}  // namespace korva::db::oracle

namespace korva::db {

std::string DatabaseError::full_text() const {
    std::string text = what();
    if (!postgres_message_.empty()) text += "\n" + postgres_message_;
    if (!postgres_detail_.empty()) text += "\n" + postgres_detail_;
    return text;
}

}  // namespace korva::db

namespace korva::db::oracle {

// The server's words go into the text itself after a line break, so what() shows them here, unlike
// in error_from_result. Whatever is not a password failure counts as a lost connection.
DatabaseError error_from_text(const std::string& message) {
    std::string m = message;
    while (!m.empty() && std::isspace(static_cast<unsigned char>(m.back())))
        m.pop_back();
    if (m.find("password authentication failed") != std::string::npos ||
        m.find("no password supplied") != std::string::npos)
        return DatabaseError(ora(1017) + "invalid username/password; logon denied\n" + m, "28P01",
                             1017);
    return DatabaseError(ora(3113) + "end-of-file on communication channel\n" + m, "08006", 3113);
}

DatabaseError not_connected_error() {
    // The number appears twice, in the text and as ora_code(), and the two must change together;
    // the same holds for the builders below.
    return DatabaseError(ora(3114) + "not connected to ORACLE", "08003", 3114);
}

DatabaseError rolled_back_error() {
    return DatabaseError(ora(2091) + "transaction rolled back", "40000", 2091);
}

DatabaseError not_all_bound_error() {
    return DatabaseError(ora(1008) + "not all variables bound", "07002", 1008);
}

}  // namespace korva::db::oracle
