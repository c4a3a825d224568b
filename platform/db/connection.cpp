#include "platform/db/connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "platform/core/text.h"
#include "platform/db/batch.h"
#include "platform/db/oracle/connect_errors.h"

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

// A transaction the server aborted answers COMMIT with ROLLBACK, and no error.
void commit_or_raise(const Result& r) {
    const char* tag = PQcmdStatus(r.get());
    if (tag && std::strcmp(tag, "ROLLBACK") == 0) throw oracle::rolled_back_error();
}

bool has_state(const pg_result* r, const char* state) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s && std::strcmp(s, state) == 0;
}

// "could not determine data type of parameter $3": 3, or 0.
int untyped_parameter(const pg_result* r) {
    if (!has_state(r, "42P18")) return 0;
    const char* m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* d = m ? std::strchr(m, '$') : nullptr;
    return d ? std::atoi(d + 1) : 0;
}

constexpr unsigned kTextOid = 25;
const std::string kSavepoint = "SAVEPOINT korva_stmt";
const std::string kRelease = "RELEASE SAVEPOINT korva_stmt";
const std::string kBegin = "BEGIN";
const std::string kCommit = "COMMIT";
const std::string kLockTimeout = "SELECT pg_catalog.set_config('lock_timeout', $1, true)";

}  // namespace

// A statement's parameters in libpq's form.
struct Connection::Bound {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;

    void bind(const oracle::Statement& st, const Params* params) {
        const size_t n = st.params.size();
        texts.assign(n, {});
        values.assign(n, nullptr);
        lengths.assign(n, 0);
        formats.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const Param* p = params ? params->find_param(st.params[i]) : nullptr;
            if (!p) throw oracle::not_all_bound_error();
            if (p->wire_null()) continue;
            texts[i] = p->wire_text();
            values[i] = texts[i].c_str();
            lengths[i] = static_cast<int>(texts[i].size());
            // Bytes go as they are: PostgreSQL reads a binary untyped value as bytea.
            formats[i] = p->value().kind() == core::ValueKind::Blob ? 1 : 0;
        }
    }
};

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
    for (const auto& [sql, st] : prepared_) {
        std::string dealloc = "DEALLOCATE " + st.name;
        PQclear(PQexec(conn_, dealloc.c_str()));
    }
}

// A handle libpq has just opened: refused with libpq's reason, else set up as a session.
std::unique_ptr<Connection> Connection::own(pg_conn* c, const SessionOptions& options) {
    if (!c) throw oracle::error_from_text("out of memory");
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw oracle::connection_error(msg);
    }
    std::unique_ptr<Connection> conn(new Connection(c, true));
    conn->setup_session(options);
    return conn;
}

std::unique_ptr<Connection> Connection::open(const std::string& conninfo,
                                             const SessionOptions& options) {
    return own(PQconnectdb(conninfo.c_str()), options);
}

std::unique_ptr<Connection> Connection::open(const std::string& server, const std::string& user,
                                             const std::string& password,
                                             const SessionOptions& options) {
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
    return own(PQconnectdbParams(keys.data(), values.data(), 1), options);
}

std::unique_ptr<Connection> Connection::adopt(pg_conn* handle, const SessionOptions& options) {
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw oracle::error_from_text("invalid database handle");
    std::unique_ptr<Connection> conn(new Connection(handle, false));
    conn->setup_session(options);
    return conn;
}

// The session's settings in one request; the lock timeout it ends with is what a statement's
// own wait (FOR UPDATE WAIT n) goes back to.
void Connection::setup_session(const SessionOptions& options) {
    std::string sql = "SET client_encoding = 'UTF8'";
    for (const auto& s : oracle::session_setup_sql())
        sql += "; " + s;
    if (options.lock_timeout_ms >= 0)
        sql += "; SET lock_timeout = " + std::to_string(options.lock_timeout_ms);
    if (options.statement_timeout_ms >= 0)
        sql += "; SET statement_timeout = " + std::to_string(options.statement_timeout_ms);
    sql += "; SHOW lock_timeout";
    Result r = exec_text(sql);
    session_lock_timeout_ = r.rows() > 0 ? std::string(r.text(0, 0)) : "0";
}

void Connection::check_open() const {
    if (lost_) throw oracle::not_connected_error();
}

void Connection::raise(const pg_result* r, const std::string& fallback) {
    if (PQstatus(conn_) == CONNECTION_BAD) {
        lost_ = true;
        const char* m = r ? PQresultErrorMessage(r) : nullptr;
        throw oracle::error_from_text(m && *m ? m : PQerrorMessage(conn_));
    }
    if (r) throw oracle::error_from_result(r);
    throw oracle::error_from_text(fallback.empty() ? PQerrorMessage(conn_) : fallback);
}

Result Connection::exec_text(const std::string& text) {
    check_open();
    std::string sql;
    for (const std::string& head : take_unit_heads())
        sql += head + "; ";
    sql += text;
    ++round_trips_;
    Result r(PQexec(conn_, sql.c_str()));
    if (failed(r.get())) raise(r.get(), {});
    return r;
}

Result Connection::exec_native(const std::string& sql) {
    oracle::refuse_nul(sql);
    return exec_text(sql);
}

// One atomic run of statements (all of them, or none): in the caller's transaction under a
// savepoint, else in a transaction of its own when there is more than one. Statements not yet
// prepared are prepared in the same batch; the whole batch is one round trip. Without
// params, the statements are only prepared.
void Connection::run_segment(const oracle::Step* steps, size_t count, const Params* params,
                             Result& last, bool& have_rows, std::vector<Result>* all,
                             bool ends_request) {
    check_open();
    const bool execute = params != nullptr;
    const bool explicit_tx = in_transaction();
    const std::vector<std::string> heads = execute ? take_unit_heads() : std::vector<std::string>();
    bool waits = false;
    for (size_t k = 0; k < count; ++k)
        waits = waits || steps[k].statement.lock_wait_ms >= 0;
    enum class Guard { None, Savepoint, Block };
    const Guard guard = explicit_tx                       ? Guard::Savepoint
                        : (count > 1 || waits) && execute ? Guard::Block
                                                          : Guard::None;
    // Values are made (and refused) before anything is sent.
    std::vector<Bound> bound(count);
    if (execute)
        for (size_t k = 0; k < count; ++k)
            bound[k].bind(steps[k].statement, params);
    const std::string restore = session_lock_timeout_;
    Unit* ending = execute && ends_request && !units_.empty() && units_.back().keep_with_next
                       ? &units_.back()
                       : nullptr;
    if (ending) ending->keep_with_next = false;

    for (int attempt = 0;; ++attempt) {
        struct Fresh {
            size_t index;
            std::string sql, name;
            std::vector<unsigned> types;
        };
        std::vector<Fresh> fresh;
        std::vector<std::pair<size_t, size_t>> execs;  // batch index, step
        std::vector<std::pair<size_t, size_t>> prepares;
        Batch batch(conn_);
        auto name_of = [&](const std::string& sql, size_t step) -> std::string {
            if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second.name;
            for (const auto& f : fresh)
                if (f.sql == sql) return f.name;
            Fresh f{0, sql, prefix_ + std::to_string(++names_), {}};
            if (auto u = untyped_.find(sql); u != untyped_.end()) f.types = u->second;
            f.index = batch.prepare(f.name, sql, f.types);
            prepares.emplace_back(f.index, step);
            fresh.push_back(std::move(f));
            return fresh.back().name;
        };
        auto run = [&](const std::string& sql, int n = 0, const char* const* v = nullptr,
                       const int* l = nullptr, const int* f = nullptr) {
            const std::string name = name_of(sql, count);
            return batch.exec(name, n, v, l, f);
        };
        size_t guard_index = 0;
        if (attempt == 0)
            for (const std::string& head : heads)
                run(head);
        if (guard == Guard::Savepoint)
            guard_index = run(kSavepoint);
        else if (guard == Guard::Block)
            guard_index = run(kBegin);
        std::vector<std::string> waits_text(count);
        for (size_t k = 0; k < count; ++k) {
            const oracle::Statement& st = steps[k].statement;
            if (!execute) {
                name_of(st.sql, k);
                continue;
            }
            if (st.lock_wait_ms >= 0) {
                waits_text[k] = std::to_string(st.lock_wait_ms) + "ms";
                const char* v[1] = {waits_text[k].c_str()};
                run(kLockTimeout, 1, v);
            }
            const Bound& b = bound[k];
            const std::string name = name_of(st.sql, k);
            execs.emplace_back(batch.exec(name, static_cast<int>(b.values.size()), b.values.data(),
                                          b.lengths.data(), b.formats.data()),
                               k);
            if (st.lock_wait_ms >= 0 && guard == Guard::Savepoint) {
                const char* v[1] = {restore.c_str()};
                run(kLockTimeout, 1, v);
            }
        }
        if (guard == Guard::Savepoint)
            run(kRelease);
        else if (guard == Guard::Block)
            run(kCommit);
        if (ending) run(ending->transaction ? kCommit : "RELEASE SAVEPOINT " + ending->savepoint);

        ++round_trips_;
        const bool sent = batch.run();
        for (const auto& f : fresh)
            if (batch.succeeded(f.index)) prepared_.emplace(f.sql, Prepared{f.name, f.types});
        const size_t fail = batch.first_failure();
        if (sent && fail == batch.size()) {
            if (ending) ending->kept = true;
            if (all)
                for (const auto& [index, k] : execs)
                    all->push_back(std::move(batch.result(index)));
            for (const auto& [index, k] : execs) {
                Result& r = batch.result(index);
                if (!r) continue;
                if (r.has_rows() || !have_rows) {
                    have_rows = have_rows || r.has_rows();
                    last = std::move(r);
                }
            }
            return;
        }
        const pg_result* failure = fail < batch.size() ? batch.result(fail).get() : nullptr;
        if (!sent || PQstatus(conn_) == CONNECTION_BAD) raise(failure, {});

        // Undo what the batch did, in one more request, and learn from the failure.
        std::string undo;
        if (guard == Guard::Savepoint && fail != guard_index)
            undo = "ROLLBACK TO SAVEPOINT korva_stmt; RELEASE SAVEPOINT korva_stmt";
        else if (guard == Guard::Block && in_transaction())
            undo = "ROLLBACK";
        bool again = false;
        for (const auto& [index, k] : prepares)
            if (index == fail && k < count) {
                const oracle::Statement& st = steps[k].statement;
                const int n = untyped_parameter(failure);
                auto& types = untyped_[st.sql];
                if (n > 0 && n <= static_cast<int>(st.params.size()) &&
                    (types.size() < static_cast<size_t>(n) || types[n - 1] != kTextOid)) {
                    types.resize(st.params.size(), 0);
                    types[static_cast<size_t>(n - 1)] = kTextOid;
                    again = true;
                } else if (types.empty()) {
                    untyped_.erase(st.sql);
                }
            }
        for (const auto& [index, k] : execs)
            if (index == fail && attempt == 0 && has_state(failure, "0A000")) {
                // A table changed under a prepared statement: prepare it again, once.
                auto it = prepared_.find(steps[k].statement.sql);
                if (it != prepared_.end()) {
                    undo +=
                        (undo.empty() ? "" : "; ") + std::string("DEALLOCATE ") + it->second.name;
                    prepared_.erase(it);
                    again = true;
                }
            }
        Result error = std::move(batch.result(fail));
        if (!undo.empty()) {
            ++round_trips_;
            Result u(PQexec(conn_, undo.c_str()));
            if (PQstatus(conn_) == CONNECTION_BAD) raise(error.get(), {});
        }
        if (!again) raise(error.get(), {});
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
        if (end > i)
            run_segment(&rw.steps[i], end - i, &params, last, have_rows, nullptr,
                        end == rw.steps.size());
        if (end < rw.steps.size()) {
            // COMMIT inside a block commits the session's transaction, as in Oracle; the
            // caller's explicit transaction goes on in a new one.
            if (in_transaction()) exec_text("COMMIT; BEGIN");
            ++end;
        }
        i = end;
    }
    return last;
}

Result Connection::execute(const oracle::Rewritten& rw, const Params& params) {
    return run_steps(rw, params);
}

std::vector<Result> Connection::execute_each(const std::vector<std::string_view>& oracle_sql,
                                             const Params& params) {
    check_open();
    std::vector<oracle::Step> steps;
    for (std::string_view sql : oracle_sql) {
        const oracle::Rewritten& rw = rewriter_.rewrite(sql);
        for (const oracle::Step& step : rw.steps) {
            if (step.kind != oracle::Step::Kind::Execute)
                throw core::Error("A COMMIT cannot run among statements run as one");
            steps.push_back(step);
        }
    }
    std::vector<Result> results;
    Result last;
    bool have_rows = false;
    if (!steps.empty()) run_segment(steps.data(), steps.size(), &params, last, have_rows, &results);
    return results;
}

Result Connection::execute(std::string_view oracle_sql, const Params& params) {
    check_open();
    return run_steps(rewriter_.rewrite(oracle_sql), params);
}

Result Connection::execute(std::string_view oracle_sql) {
    const Params none;
    return execute(oracle_sql, none);
}

void Connection::prepare(std::string_view oracle_sql) {
    check_open();
    const oracle::Rewritten& rw = rewriter_.rewrite(oracle_sql);
    Result last;
    bool have_rows = false;
    for (const auto& step : rw.steps)
        if (step.kind == oracle::Step::Kind::Execute)
            run_segment(&step, 1, nullptr, last, have_rows);
}

bool Connection::in_transaction() const {
    if (lost_) return false;
    if (!units_.empty() && units_.front().transaction && !units_.front().sent) return true;
    auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

std::vector<std::string> Connection::take_unit_heads() {
    std::vector<std::string> heads;
    for (Unit& u : units_) {
        if (u.sent) continue;
        heads.push_back(u.transaction ? "BEGIN" : "SAVEPOINT " + u.savepoint);
        u.sent = true;
    }
    return heads;
}

void Connection::open_unit() {
    check_open();
    const bool transaction = !in_transaction();
    units_.push_back(
        Unit{transaction, false, "korva_unidade_" + std::to_string(units_.size() + 1)});
}

void Connection::close_unit(bool keep) {
    if (units_.empty()) throw core::Error("No unit of work is open");
    const Unit u = units_.back();
    units_.pop_back();
    // A unit kept by its last request is over: there is nothing left to undo.
    if (!u.sent || u.kept) return;
    check_open();
    const bool aborted = PQtransactionStatus(conn_) == PQTRANS_INERROR;
    if (u.transaction) {
        if (keep && !aborted) {
            commit_or_raise(exec_text("COMMIT"));
            return;
        }
        exec_text("ROLLBACK");
    } else {
        if (keep && !aborted) {
            exec_text("RELEASE SAVEPOINT " + u.savepoint);
            return;
        }
        exec_text("ROLLBACK TO SAVEPOINT " + u.savepoint + "; RELEASE SAVEPOINT " + u.savepoint);
    }
    if (keep) throw oracle::rolled_back_error();
}

void Connection::keep_unit_with_next() {
    if (units_.empty()) throw core::Error("No unit of work is open");
    units_.back().keep_with_next = true;
}

void Connection::start_transaction() {
    check_open();
    if (in_transaction()) throw core::Error("Transaction already active");
    exec_text("BEGIN");
}

void Connection::commit() {
    check_open();
    // In a failed transaction COMMIT only rolls back: that is no success to report.
    if (in_transaction()) commit_or_raise(exec_text("COMMIT"));
}

void Connection::rollback() {
    check_open();
    if (in_transaction()) exec_text("ROLLBACK");
}

}  // namespace korva::db
