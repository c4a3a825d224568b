/*
 * Turns a query or a list of values into a statement with parameters and hands it to the
 * database's connection, which holds the questions and the kept answers.
 */
#include "platform/db/ahead.h"

#include "platform/db/connection.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"

namespace korva::db {

void ask_ahead(Database& db, std::string_view sql, const Params& params) {
    db.connection().ask_ahead(sql, params);
}

void ask_ahead(Query& q, std::initializer_list<std::pair<std::string_view, core::Value>> values) {
    Params params;
    // Starts from the query's parameters; those not named in values keep the query's own value.
    params.assign(q.params());
    for (const auto& [name, value] : values)
        params.param_by_name(name).set_value(value);
    ask_ahead(q.database(), q.sql().text(), params);
}

void forget_ahead(Database& db) {
    db.connection().forget_ahead();
}

size_t kept_ahead(Database& db) {
    return db.connection().kept_ahead();
}

namespace detail {
Params positional_params(std::string_view sql, std::initializer_list<core::Value> binds,
                         Database& db) {
    Connection& c = db.connection();
    // The binds are matched against the rewritten statement, not against sql as given.
    return one_line::bound(c.rewriter().rewrite(sql), std::vector<core::Value>(binds));
}
}  // namespace detail

}  // namespace korva::db
