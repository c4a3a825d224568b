#pragma once
// Questions asked ahead: read-only statements whose binds are known before the chain reaches
// them ride after the next request's own statements, in the same round trip:
//   db::ask_ahead(banco, "select ... where produto = :1", produto);   // nothing sent yet
//   Q_Caixa.open();          // the request: Q_Caixa's statement, then the question asked ahead
//   ...
//   regras.open();           // same text, same binds: takes the kept answer, no round trip
//
// The chain's meaning is kept:
// - The request's own statements run first, as they would alone; what is asked ahead runs
//   after them, each on its own (outside a transaction in a transaction of its own, inside one
//   under a savepoint that only undoes itself), so a failure of one asked ahead touches nothing
//   else and costs no request. A request that fails keeps nothing asked ahead with it.
// - A kept answer is taken once, by the first statement with the same text and the same binds
//   (as sent: a dataset's parameters computed again where it opens); the dataset that takes it
//   opens there, with its events. A kept failure raises there its own error, as if the
//   statement had run there, and nothing before.
// - Kept answers are dropped by a request that may write (anything but a plain SELECT, or a
//   SELECT that calls a routine of the application's schemas), by a transaction or unit of
//   work rolled back, by a wait on the operator or the event loop (core::wait_epoch), by a
//   lost connection and by forget_ahead.
// Only a single plain SELECT may be asked ahead (no FOR UPDATE, no sequence); the caller keeps
// to statements that read no session state and no clock.
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/core/value.h"
#include "platform/db/database.h"
#include "platform/db/param.h"

namespace korva::db {

class Query;

// Asks sql with these parameters (by name) after the next request.
void ask_ahead(Database& db, std::string_view sql, const Params& params);

// Binds go to the statement's parameters in order of first appearance, as in one_line.h.
template <class... Binds>
void ask_ahead_with(Database& db, std::string_view sql, const Binds&... binds);

// The dataset's statement as it would open now with these values (by name) in place of its
// parameters' own; the dataset itself is not touched.
void ask_ahead(Query& q,
               std::initializer_list<std::pair<std::string_view, core::Value>> values = {});

// Drops what is waiting to be asked and every kept answer.
void forget_ahead(Database& db);

// How many kept answers the connection holds and how many were taken (tests).
size_t kept_ahead(Database& db);

namespace detail {
Params positional_params(std::string_view sql, std::initializer_list<core::Value> binds,
                         Database& db);
}

template <class... Binds>
void ask_ahead_with(Database& db, std::string_view sql, const Binds&... binds) {
    ask_ahead(db, sql, detail::positional_params(sql, {core::Value(binds)...}, db));
}

}  // namespace korva::db
