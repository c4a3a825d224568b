#include "platform/db/connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "platform/core/text.h"

namespace korva::db {

// --- Result ---------------------------------------------------------------------------------

Result::Result(pg_result* r) : r_(r) {}
Result::~Result() {
    if (r_) PQclear(r_);
}
Result::Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        if (r_) PQclear(r_);
        r_ = std::exchange(o.r_, nullptr);
    }
    return *this;
}

bool Result::has_rows() const {
    return r_ && PQresultStatus(r_) == PGRES_TUPLES_OK;
}
int Result::rows() const {
    return r_ ? PQntuples(r_) : 0;
}
int Result::columns() const {
    return r_ ? PQnfields(r_) : 0;
}
std::string Result::column_name(int c) const {
    return PQfname(r_, c);
}
unsigned Result::column_type(int c) const {
    return PQftype(r_, c);
}
int Result::column_modifier(int c) const {
    return PQfmod(r_, c);
}
bool Result::is_null(int row, int c) const {
    return PQgetisnull(r_, row, c) != 0;
}
std::string_view Result::text(int row, int c) const {
    return std::string_view(PQgetvalue(r_, row, c), static_cast<size_t>(PQgetlength(r_, row, c)));
}
int64_t Result::affected_rows() const {
    if (!r_) return 0;
    const char* s = PQcmdTuples(r_);
    return s && *s ? std::strtoll(s, nullptr, 10) : 0;
}

// --- Connection -----------------------------------------------------------------------------

namespace {

std::string random_prefix() {
    std::random_device rd;
    char buf[32];
    std::snprintf(buf, sizeof buf, "korva_%08x%08x_", rd(), rd());
    return buf;
}

bool failed(const pg_result* r) {
    if (!r) return true;
    auto s = PQresultStatus(r);
    return s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY;
}

}  // namespace

Connection::Connection(pg_conn* conn, bool owned)
    : conn_(conn), owned_(owned), prefix_(random_prefix()) {}

Connection::~Connection() {
    if (!conn_) return;
    if (owned_) {
        PQfinish(conn_);
        return;
    }
    // The host's session goes on: take our prepared statements off it (not possible while
    // its transaction has failed; they then stay until the session ends).
    if (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) == PQTRANS_INERROR) return;
    for (const auto& [sql, name] : prepared_) {
        std::string dealloc = "DEALLOCATE " + name;
        PQclear(PQexec(conn_, dealloc.c_str()));
    }
}

// A handle libpq has just opened: refused with libpq's reason, else set up as a session.
std::unique_ptr<Connection> Connection::own(pg_conn* c) {
    if (!c) throw oracle::error_from_text("out of memory");
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw oracle::error_from_text(core::trim(msg));
    }
    std::unique_ptr<Connection> conn(new Connection(c, true));
    conn->setup_session();
    return conn;
}

std::unique_ptr<Connection> Connection::open(const std::string& conninfo) {
    return own(PQconnectdb(conninfo.c_str()));
}

std::unique_ptr<Connection> Connection::open(const std::string& server, const std::string& user,
                                             const std::string& password) {
    std::vector<const char*> keys, values;
    if (!server.empty()) {
        keys.push_back("dbname");
        values.push_back(server.c_str());
    }
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    // An empty password is sent as given: a role with a password must not be let in by one.
    keys.push_back("password");
    values.push_back(password.c_str());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return own(PQconnectdbParams(keys.data(), values.data(), 1));
}

std::unique_ptr<Connection> Connection::adopt(pg_conn* handle) {
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw oracle::error_from_text("invalid database handle");
    std::unique_ptr<Connection> conn(new Connection(handle, false));
    conn->setup_session();
    return conn;
}

void Connection::setup_session() {
    PQsetClientEncoding(conn_, "UTF8");
    for (const auto& sql : oracle::session_setup_sql())
        exec_native(sql);
}

Result Connection::exec_native(const std::string& sql) {
    pg_result* r = PQexec(conn_, sql.c_str());
    if (!r) throw oracle::error_from_text(PQerrorMessage(conn_));
    if (failed(r)) {
        Result guard(r);
        throw oracle::error_from_result(r);
    }
    return Result(r);
}

const std::string& Connection::prepared_name(const std::string& pg_sql, int nparams) {
    auto it = prepared_.find(pg_sql);
    if (it != prepared_.end()) return it->second;
    std::string name = prefix_ + std::to_string(prepared_.size() + 1);
    pg_result* r = PQprepare(conn_, name.c_str(), pg_sql.c_str(), nparams, nullptr);
    if (!r) throw oracle::error_from_text(PQerrorMessage(conn_));
    Result guard(r);
    if (failed(r)) throw oracle::error_from_result(r);
    return prepared_.emplace(pg_sql, std::move(name)).first->second;
}

Result Connection::run_statement(const oracle::Statement& st, const Params& params) {
    const int n = static_cast<int>(st.params.size());
    std::vector<std::string> texts(n);
    std::vector<const char*> values(n, nullptr);
    std::vector<int> lengths(n, 0), formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const Param* p = params.find_param(st.params[i]);
        if (!p || p->wire_null()) continue;
        texts[i] = p->wire_text();
        values[i] = texts[i].c_str();
        lengths[i] = static_cast<int>(texts[i].size());
        // Bytes go as they are: PostgreSQL reads a binary untyped value as bytea.
        formats[i] = p->value().kind() == core::ValueKind::Blob ? 1 : 0;
    }
    for (int attempt = 0;; ++attempt) {
        const std::string& name = prepared_name(st.sql, n);
        pg_result* r = PQexecPrepared(conn_, name.c_str(), n, values.data(), lengths.data(),
                                      formats.data(), 0);
        if (!r) throw oracle::error_from_text(PQerrorMessage(conn_));
        if (!failed(r)) return Result(r);
        Result guard(r);
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // A table changed under a prepared statement: prepare it again, once, when the
        // failure left no transaction to spoil.
        if (attempt == 0 && state && std::strcmp(state, "0A000") == 0 &&
            PQtransactionStatus(conn_) == PQTRANS_IDLE) {
            std::string dealloc = "DEALLOCATE " + name;
            PQclear(PQexec(conn_, dealloc.c_str()));
            prepared_.erase(st.sql);
            continue;
        }
        throw oracle::error_from_result(r);
    }
}

Result Connection::run_steps(const oracle::Rewritten& rw, const Params& params) {
    Result last;
    bool have_rows = false;
    size_t i = 0;
    while (i < rw.steps.size()) {
        // A segment: the Execute steps up to the next Commit step.
        size_t end = i;
        while (end < rw.steps.size() && rw.steps[end].kind == oracle::Step::Kind::Execute)
            ++end;
        const size_t count = end - i;
        if (count > 0) {
            const bool explicit_tx = in_transaction();
            const bool guard = explicit_tx || count > 1;
            if (guard) exec_native(explicit_tx ? "SAVEPOINT korva_stmt" : "BEGIN");
            try {
                for (size_t k = i; k < end; ++k) {
                    Result r = run_statement(rw.steps[k].statement, params);
                    if (r.has_rows() || !have_rows) {
                        have_rows = have_rows || r.has_rows();
                        last = std::move(r);
                    }
                }
            } catch (...) {
                if (guard) {
                    if (explicit_tx) {
                        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT korva_stmt"));
                        PQclear(PQexec(conn_, "RELEASE SAVEPOINT korva_stmt"));
                    } else {
                        PQclear(PQexec(conn_, "ROLLBACK"));
                    }
                }
                throw;
            }
            if (guard) exec_native(explicit_tx ? "RELEASE SAVEPOINT korva_stmt" : "COMMIT");
        }
        if (end < rw.steps.size()) {
            // COMMIT inside a block commits the session's transaction, as in Oracle; the
            // caller's explicit transaction goes on in a new one.
            if (in_transaction()) {
                exec_native("COMMIT");
                exec_native("BEGIN");
            }
            ++end;
        }
        i = end;
    }
    return last;
}

Result Connection::execute(const oracle::Rewritten& rw, const Params& params) {
    return run_steps(rw, params);
}

Result Connection::execute(std::string_view oracle_sql, const Params& params) {
    return run_steps(rewriter_.rewrite(oracle_sql), params);
}

Result Connection::execute(std::string_view oracle_sql) {
    const Params none;
    return execute(oracle_sql, none);
}

void Connection::prepare(std::string_view oracle_sql) {
    const oracle::Rewritten& rw = rewriter_.rewrite(oracle_sql);
    // A statement the server refuses must not spoil an open transaction.
    const bool explicit_tx = in_transaction();
    if (explicit_tx) exec_native("SAVEPOINT korva_prep");
    try {
        for (const auto& step : rw.steps)
            if (step.kind == oracle::Step::Kind::Execute)
                prepared_name(step.statement.sql, static_cast<int>(step.statement.params.size()));
    } catch (...) {
        if (explicit_tx) {
            PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT korva_prep"));
            PQclear(PQexec(conn_, "RELEASE SAVEPOINT korva_prep"));
        }
        throw;
    }
    if (explicit_tx) exec_native("RELEASE SAVEPOINT korva_prep");
}

bool Connection::in_transaction() const {
    auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Connection::start_transaction() {
    if (in_transaction()) throw core::Error("Transaction already active");
    exec_native("BEGIN");
}

void Connection::commit() {
    if (in_transaction()) exec_native("COMMIT");
}

void Connection::rollback() {
    if (in_transaction()) exec_native("ROLLBACK");
}

}  // namespace korva::db
