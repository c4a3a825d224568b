/*
 * Keeps the rows of KORVA.CLAUSULA_IN, with a query of its own per call on the caller's session.
 * An insert picks the column from the value's kind first, so a refused value raises before a query
 * is built. The key then goes in as an integer and the value as text.
 */
#include "frame/clausula_in.h"

#include <limits>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva::frame {
namespace {

[[noreturn]] void invalid_kind() {
    throw core::Error("Tipo de dado inválido!");
}

// The value column's line of the INSERT for the value's kind.
const char* column_line(const core::Value& v) {
    // Integers must fit 32 bits: 2147483647 is taken, 2147483648 raises. Floats share the column
    // NUMERO but pass without a range check.
    switch (v.kind()) {
        case core::ValueKind::Integer: {
            int64_t n = v.as_int();
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                invalid_kind();
            return "NUMERO ) ";
        }
        case core::ValueKind::Float:
            return "NUMERO ) ";
        case core::ValueKind::DateTime:
            return "DATA )";
        case core::ValueKind::Text:
            return "CARACTER ) ";
        default:
            invalid_kind();
    }
}

}  // namespace

void LimpaClausulaIn(db::Session& session, int32_t chave) {
    db::Query q(session, kDataBase);
    q.sql().add("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.param_by_name("Chave").set_as_integer(chave);
    q.execute();
}

void InsereClausulaIn(db::Session& session, int32_t chave, const core::Value& valor) {
    const char* column = column_line(valor);
    db::Query q(session, kDataBase);
    q.sql().add("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ");
    // This fragment also closes the column list opened by the line before.
    q.sql().add(column);
    q.sql().add("VALUES ( :CHAVE , :DADOS )");
    q.param_by_name("CHAVE").set_as_integer(chave);
    q.param_by_name("DADOS").set_as_string(TextoParametro(valor));
    q.execute();
}

// A bool matches this overload exactly, so it is refused instead of being converted to a
// core::Value.
void InsereClausulaIn(db::Session&, int32_t, bool) {
    invalid_kind();
}

}  // namespace korva::frame
