/*
 * Carries one PostgreSQL session from connect to close, turning rewritten SQL steps into prepared
 * statements sent in batched requests. The execute and prepare calls gather steps into groups and
 * end in run_groups, which guards, sends, delivers, undoes and retries; session setup and
 * transaction control go through exec_text as plain text. An executing request on either path puts
 * the openings of units of work not yet sent in front of its own commands. Prepared names, learnt
 * parameter types and kept answers live on the connection between requests. When an error finds
 * the link broken, lost_ is set and check_open refuses further requests.
 */
#include "platform/db/connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <utility>

#include "platform/core/text.h"
#include "platform/db/batch.h"
#include "platform/db/connection_bound.h"
#include "platform/db/oracle/connect_errors.h"

namespace korva::db {

// --- Result ---------------------------------------------------------------------------------

Result::Result(pg_result* r) : r_(r) {}
Result::~Result() {
    if (r_) PQclear(r_);
}
// The source is left null, so its destructor clears nothing and the pg_result is freed once.
Result::Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
Result& Result::operator=(Result&& o) noexcept {
    // Without this test a self-move would free the result and then keep the freed pointer.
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
// c must lie in 0 to columns() - 1: outside it libpq gives a null name, which std::string cannot
// be built from.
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
// The view points into the pg_result and dies with it. SQL NULL comes back as an empty view, just
// like an empty string, so is_null must be asked to tell them apart.
std::string_view Result::text(int row, int c) const {
    return std::string_view(PQgetvalue(r_, row, c), static_cast<size_t>(PQgetlength(r_, row, c)));
}
int64_t Result::affected_rows() const {
    if (!r_) return 0;
    // libpq gives the count as text: "3" after an UPDATE of three rows, and an empty string for a
    // command without a count, such as BEGIN, which becomes 0 here.
    const char* s = PQcmdTuples(r_);
    return s && *s ? std::strtoll(s, nullptr, 10) : 0;
}

// --- Connection -----------------------------------------------------------------------------

namespace {

// Statement names share one space per server session, so an adopted session may already hold the
// host's names; the random part keeps ours apart. The text is 23 characters, 6 + 16 + 1, and fits
// the buffer with its terminator.
std::string random_prefix() {
    std::random_device rd;
    char buf[32];
    std::snprintf(buf, sizeof buf, "korva_%08x%08x_", rd(), rd());
    return buf;
}

// A null result counts as a failure, since libpq returns one when it could not build a result at
// all. An empty query is a success.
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
    // SQLSTATE 42P18 is PostgreSQL's indeterminate_datatype. The number is found by its dollar
    // sign and not by the words around it, so a server message in another language reads the same.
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
// The last argument, true, makes the setting local to the transaction. That is why run_groups
// opens a transaction even for a lone statement when it carries a lock wait.
const std::string kLockTimeout = "SELECT pg_catalog.set_config('lock_timeout', $1, true)";

}  // namespace

// A statement's parameters in libpq's form.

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
    // The names are lower-case letters, digits and underscores, so they need no quoting.
    for (const auto& [sql, st] : prepared_) {
        std::string dealloc = "DEALLOCATE " + st.name;
        PQclear(PQexec(conn_, dealloc.c_str()));
    }
}

// A handle libpq has just opened: refused with libpq's reason, else set up as a session.
std::unique_ptr<Connection> Connection::own(pg_conn* c, const SessionOptions& options) {
    if (!c) throw oracle::error_from_text("out of memory");
    if (PQstatus(c) != CONNECTION_OK) {
        // The message is copied first because PQfinish frees the buffer it lives in.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw oracle::connection_error(msg);
    }
    // From here the Connection owns the handle: if setup_session throws, its destructor closes the
    // session.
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
    // The 1 lets libpq expand dbname, so server may be a plain name such as sales or a whole
    // string such as "host=db1 dbname=sales". Keywords after dbname in the arrays take precedence
    // over the same ones inside that string, so user has to follow it.
    return own(PQconnectdbParams(keys.data(), values.data(), 1), options);
}

std::unique_ptr<Connection> Connection::adopt(pg_conn* handle, const SessionOptions& options) {
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw oracle::error_from_text("invalid database handle");
    // Not owned, so neither a failing setup nor the destructor closes the host's session.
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
    // Zero is sent too: to PostgreSQL it switches the timeout off, while a negative value adds
    // nothing to the request.
    if (options.lock_timeout_ms >= 0)
        sql += "; SET lock_timeout = " + std::to_string(options.lock_timeout_ms);
    if (options.statement_timeout_ms >= 0)
        sql += "; SET statement_timeout = " + std::to_string(options.statement_timeout_ms);
    // PQexec returns the result of the last command alone, so SHOW has to end the text. With
    // lock_timeout_ms = 5000 it answers "5s", and that text is what gets restored later.
    sql += "; SHOW lock_timeout";
    Result r = exec_text(sql);
    session_lock_timeout_ = r.rows() > 0 ? std::string(r.text(0, 0)) : "0";
}

void Connection::check_open() const {
    if (lost_) throw oracle::not_connected_error();
}

// Does not return. A broken connection is looked for first, because then the session is over
// whatever the result says; the result's own message is preferred and the connection's used when
// that is empty.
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
    // With two units waiting, the text becomes "BEGIN; SAVEPOINT korva_unidade_2; " and then the
    // caller's SQL. check_open comes before this, so a lost session does not mark units as sent.
    for (const std::string& head : take_unit_heads())
        sql += head + "; ";
    sql += text;
    ++round_trips_;
    // The Result takes the handle before the check, so it is cleared when raise throws.
    Result r(PQexec(conn_, sql.c_str()));
    if (failed(r.get())) raise(r.get(), {});
    return r;
}

Result Connection::exec_native(const std::string& sql) {
    // PQexec reads up to the first NUL, so anything after one would be dropped from the command.
    oracle::refuse_nul(sql);
    kept_.clear();  // it may write
    return exec_text(sql);
}

void Connection::run_segment(const oracle::Step* steps, size_t count, const Params* params,
                             Result& last, bool& have_rows, std::vector<Result>* all,
                             bool ends_request) {
    // Built empty and then assigned, as a Group holds a Result and cannot be copied out of an
    // initializer list. last and have_rows go in and come back out, so rows from an earlier
    // segment survive a later one that returns none.
    std::vector<Group> one(1);
    one[0] = Group{steps, count, params, std::move(last), have_rows, false, all};
    run_groups(one, ends_request);
    last = std::move(one[0].last);
    have_rows = one[0].have_rows;
}

// Groups of statements in one request. One group is one atomic run (all of it, or none): in
// the caller's transaction under a savepoint, else in a transaction of its own when it has
// more than one statement. Several groups each keep a savepoint of their own, inside the
// caller's transaction or one the request opens and commits; after a failure the groups
// before it are kept, as if each had run alone, and the rest do not run. Statements not yet
// prepared are prepared in the same request. A group without params is only prepared.
void Connection::run_groups(std::vector<Group>& groups, bool ends_request) {
    check_open();
    if (groups.empty()) return;
    // Read from the first group for the whole request: the groups must either all have params or
    // all lack them.
    const bool execute = groups.front().params != nullptr;
    // Must be read before take_unit_heads below. That marks a unit as sent while the server is
    // still idle, and in_transaction would then miss the transaction whose BEGIN rides in this
    // same request.
    const bool explicit_tx = in_transaction();
    // Values are made (and refused) before anything is sent; the groups before a refused one
    // still run, then its error is raised.
    size_t end = groups.size();
    std::exception_ptr refused;
    std::vector<std::vector<Bound>> bound(end);
    if (execute)
        for (size_t g = 0; g < end; ++g) {
            // Binding happens once, outside the retry loop, so a second attempt sends the same
            // values. If the third of three groups is refused, end becomes 2: groups 0 and 1 run
            // and the refusal is rethrown after their results are delivered. A refusal in group 0
            // is thrown at once, as nothing comes before it.
            try {
                bound[g].resize(groups[g].count);
                for (size_t k = 0; k < groups[g].count; ++k)
                    bound[g][k].bind(groups[g].steps[k].statement, groups[g].params);
            } catch (...) {
                if (g == 0) throw;
                refused = std::current_exception();
                end = g;
            }
        }
    std::vector<AheadQuestion> asked;
    if (execute) {
        drop_stale_ahead();
        if (!kept_.empty() && serve_kept(groups, end, bound, refused, ends_request)) return;
        // Answers kept from before a statement that may write are stale once it runs.
        for (size_t g = 0; g < end && !kept_.empty(); ++g)
            if (!reads_only(groups[g])) kept_.clear();
        // The questions leave the queue here, so they ride with this call alone; asked outlives
        // the loop, and a retry sends them again.
        asked = std::move(ahead_);
        ahead_.clear();
    }
    const bool together = end > 1;
    const bool outer = together && !explicit_tx && execute;
    enum class Guard { None, Savepoint, Block };
    std::vector<Guard> guard(end, Guard::None);
    for (size_t g = 0; g < end; ++g) {
        bool waits = false;
        for (size_t k = 0; k < groups[g].count; ++k)
            waits = waits || groups[g].steps[k].statement.lock_wait_ms >= 0;
        // Outside a transaction, one step without a lock wait needs no guard, as the server
        // commits it by itself. Two steps in one group get BEGIN and COMMIT, and so does one step
        // with a wait. Two groups share one outer transaction with a savepoint for each, and
        // inside the caller's transaction it is a savepoint as well.
        guard[g] = explicit_tx || outer                        ? Guard::Savepoint
                   : (groups[g].count > 1 || waits) && execute ? Guard::Block
                                                               : Guard::None;
    }
    const std::vector<std::string> heads = execute ? take_unit_heads() : std::vector<std::string>();
    const std::string restore = session_lock_timeout_;
    // The unit's closing may ride along when this request is the last of its run and no group was
    // refused; otherwise the unit would be kept with part of its work not done.
    Unit* ending =
        execute && ends_request && !refused && !units_.empty() && units_.back().keep_with_next
            ? &units_.back()
            : nullptr;
    // Cleared before sending, so a request that fails does not leave the flag for a later one to
    // act on.
    if (ending) ending->keep_with_next = false;
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<bool> reprepared(end, false);

    // Each pass is one attempt, starting at group from. Another pass needs something new to try: a
    // parameter not yet typed as text, or the one re-prepare a group is allowed. Both run out, so
    // the loop ends.
    for (size_t from = 0, attempt = 0;; ++attempt) {
        // A statement whose preparation is queued in this batch. It moves to prepared_ once the
        // server has accepted it.
        struct Fresh {
            size_t index;
            std::string sql, name;
            std::vector<unsigned> types;
        };
        struct Entry {
            size_t index, group, step;  // step kNone: a statement of our own
        };
        std::vector<Fresh> fresh;
        std::vector<Entry> execs, prepares;
        // Positions in the batch where a group's commands begin and where its SAVEPOINT or BEGIN
        // stands; a failure's index is compared with them to find the group and what there is to
        // undo.
        std::vector<size_t> first(end, kNone), guard_index(end, kNone);
        Batch batch(conn_);
        // Gives the server-side name for a text, queueing its preparation right here if it is new,
        // so the prepare stands ahead of the exec that uses it.
        auto name_of = [&](const std::string& sql, size_t g, size_t step) -> std::string {
            if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second.name;
            // A text can come up twice in one request, as SAVEPOINT korva_stmt does with two
            // groups. It is not in prepared_ yet the second time, and without this search it would
            // be prepared twice.
            for (const auto& f : fresh)
                if (f.sql == sql) return f.name;
            Fresh f{0, sql, prefix_ + std::to_string(++names_), {}};
            if (auto u = untyped_.find(sql); u != untyped_.end()) f.types = u->second;
            f.index = batch.prepare(f.name, sql, f.types);
            prepares.push_back({f.index, g, step});
            fresh.push_back(std::move(f));
            return fresh.back().name;
        };
        // For commands of our own. They are left out of execs, so their results are not handed to
        // the caller.
        auto run = [&](const std::string& sql, size_t g, int n = 0,
                       const char* const* v = nullptr) {
            return batch.exec(name_of(sql, g, kNone), n, v, nullptr, nullptr);
        };
        // A retry leaves the openings out: they took effect in the first attempt, and the undo
        // goes back no further than korva_stmt.
        if (attempt == 0)
            for (const std::string& head : heads)
                run(head, from);
        // Sent again on a retry, because the undo has ended the previous attempt's transaction.
        if (outer) run(kBegin, from);
        for (size_t g = from; g < end; ++g) {
            const Group& group = groups[g];
            first[g] = batch.size();
            if (guard[g] == Guard::Savepoint)
                guard_index[g] = run(kSavepoint, g);
            else if (guard[g] == Guard::Block)
                guard_index[g] = run(kBegin, g);
            std::vector<std::string> waits_text(group.count);
            for (size_t k = 0; k < group.count; ++k) {
                const oracle::Statement& st = group.steps[k].statement;
                if (!execute) {
                    name_of(st.sql, g, k);
                    continue;
                }
                // A wait of 3000 sets lock_timeout to "3000ms" just before the statement.
                if (st.lock_wait_ms >= 0) {
                    waits_text[k] = std::to_string(st.lock_wait_ms) + "ms";
                    const char* v[1] = {waits_text[k].c_str()};
                    run(kLockTimeout, g, 1, v);
                }
                const Bound& b = bound[g][k];
                const std::string name = name_of(st.sql, g, k);
                execs.push_back({batch.exec(name, static_cast<int>(b.values.size()),
                                            b.values.data(), b.lengths.data(), b.formats.data()),
                                 g, k});
                // In a transaction that goes on, the statement's wait would apply to whatever
                // follows, so the session's value is put back at once. With a Block guard the
                // COMMIT drops it, and if the statement fails, rolling back to the savepoint does.
                if (st.lock_wait_ms >= 0 && guard[g] == Guard::Savepoint) {
                    const char* v[1] = {restore.c_str()};
                    run(kLockTimeout, g, 1, v);
                }
            }
            if (guard[g] == Guard::Savepoint)
                run(kRelease, g);
            else if (guard[g] == Guard::Block)
                run(kCommit, g);
        }
        // A failure at or past this index belongs to the request's own end and to no group.
        const size_t after = batch.size();
        if (outer) run(kCommit, end);
        if (ending)
            run(ending->transaction ? kCommit : "RELEASE SAVEPOINT " + ending->savepoint, end);

        // Failures are looked for below this index, so a question asked ahead that fails does not
        // fail the request.
        const size_t chain_end = batch.size();
        // When the unit's COMMIT rides in this request, the questions come after it and are
        // outside any transaction, hence no savepoint for them.
        std::vector<AheadRun> ahead_runs =
            send_ahead(asked, batch, explicit_tx && !(ending && ending->transaction),
                       [&](const std::string& sql) { return name_of(sql, end, kNone); });

        ++round_trips_;
        const bool sent = batch.run();
        // Done before looking at failures: PostgreSQL keeps a prepared statement even when the
        // transaction around it rolls back, so these names stay valid either way.
        for (const auto& f : fresh)
            if (batch.succeeded(f.index)) prepared_.emplace(f.sql, Prepared{f.name, f.types});
        // The groups [from, to) ran: each takes its results.
        auto deliver = [&](size_t to) {
            for (const Entry& e : execs) {
                if (e.group >= to) continue;
                Group& group = groups[e.group];
                Result& r = batch.result(e.index);
                // Without a list for all results, a SELECT followed by an UPDATE leaves the
                // SELECT's rows in last, since a result without rows no longer replaces it. Two
                // UPDATEs leave the second one's result.
                if (group.all) {
                    group.all->push_back(std::move(r));
                } else if (r && (r.has_rows() || !group.have_rows)) {
                    group.have_rows = group.have_rows || r.has_rows();
                    group.last = std::move(r);
                }
            }
            for (size_t g = from; g < to; ++g)
                groups[g].ran = true;
        };
        const size_t fail = batch.first_failure(chain_end);
        if (sent && fail == chain_end) {
            if (ending) ending->kept = true;
            keep_ahead(ahead_runs, batch);
            deliver(end);
            if (refused) std::rethrow_exception(refused);
            return;
        }
        const pg_result* failure = fail < chain_end ? batch.result(fail).get() : nullptr;
        if (!sent || PQstatus(conn_) == CONNECTION_BAD) raise(failure, {});

        // The group that failed; `end` when the request's own end did.
        size_t g = from;
        // Picks the last group that begins at or before the failure. With groups starting at 2 and
        // 7, a failure at 5 belongs to the first and one at 9 to the second.
        while (g + 1 < end && first[g + 1] <= fail)
            ++g;
        if (fail >= after) g = end;
        // Undo what the failed group did, in one more request, and learn from the failure.
        std::string undo;
        // Inside the caller's transaction the groups before the failed one stay, as they
        // would have run alone; outside it they stay only once the undo commits them.
        size_t kept_to = !explicit_tx ? from : g < end ? g : end - 1;
        // The savepoint must have been set for the rollback to find it, so a failure at or before
        // the SAVEPOINT command does not take this branch.
        if (g < end && guard[g] == Guard::Savepoint && fail > guard_index[g]) {
            undo = "ROLLBACK TO SAVEPOINT korva_stmt; RELEASE SAVEPOINT korva_stmt";
            // With three groups in the outer transaction and the second failing, this undoes the
            // second, commits the first and sets kept_to to 1, so the first one's results are
            // delivered.
            if (outer) {
                undo += "; COMMIT";
                kept_to = g;
            }
        } else if ((outer || guard[0] == Guard::Block) && in_transaction()) {
            // A COMMIT that failed, on a deferred constraint for instance, has already ended the
            // transaction; in_transaction then says no and nothing is sent. Testing guard[0] is
            // enough, because Block is chosen only when there is a single group.
            undo = "ROLLBACK";
        }
        bool again = false;
        // Learns from a preparation that failed on an untyped parameter. For $3 of four
        // parameters, types becomes 0, 0, 25, 0, where 0 leaves the choice to the server, and the
        // next attempt prepares with it. A parameter already marked as text is not tried again,
        // which stops an endless retry.
        for (const Entry& e : prepares)
            if (e.index == fail && e.step != kNone) {
                const oracle::Statement& st = groups[e.group].steps[e.step].statement;
                const int n = untyped_parameter(failure);
                auto& types = untyped_[st.sql];
                if (n > 0 && n <= static_cast<int>(st.params.size()) &&
                    (types.size() < static_cast<size_t>(n) || types[n - 1] != kTextOid)) {
                    types.resize(st.params.size(), 0);
                    types[static_cast<size_t>(n - 1)] = kTextOid;
                    again = true;
                } else if (types.empty()) {
                    // The lookup above created an empty entry; it is removed when nothing was
                    // learnt.
                    untyped_.erase(st.sql);
                }
            }
        for (const Entry& e : execs)
            if (e.index == fail && !reprepared[e.group] && has_state(failure, "0A000")) {
                // A table changed under a prepared statement: prepare it again, once.
                auto it = prepared_.find(groups[e.group].steps[e.step].statement.sql);
                if (it != prepared_.end()) {
                    // Placed after the rollback in the text, since an aborted transaction refuses
                    // other commands until it is rolled back.
                    undo +=
                        (undo.empty() ? "" : "; ") + std::string("DEALLOCATE ") + it->second.name;
                    prepared_.erase(it);
                    reprepared[e.group] = true;
                    again = true;
                }
            }
        Result error = std::move(batch.result(fail));
        if (!undo.empty()) {
            ++round_trips_;
            // Sent directly and not through exec_text, which would raise the undo's own error in
            // place of the statement's.
            Result u(PQexec(conn_, undo.c_str()));
            if (PQstatus(conn_) == CONNECTION_BAD) raise(error.get(), {});
        }
        deliver(kept_to);
        if (!again || g == end) raise(error.get(), {});
        // Groups already delivered are not run again: if group 1 of three failed and group 0 was
        // kept, the next attempt starts at 1.
        from = std::min(kept_to, g);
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
        // Steps Execute, Execute, Commit, Execute give a segment of two and a segment of one. Only
        // a segment reaching the last step may carry the unit's closing; an earlier one would end
        // the unit before the remaining steps ran.
        if (end > i)
            run_segment(&rw.steps[i], end - i, &params, last, have_rows, nullptr,
                        end == rw.steps.size());
        // Outside a transaction a Commit step sends nothing, as the segment before it has already
        // been committed.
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
            // Refused while still collecting, so nothing has been sent when this throws.
            if (step.kind != oracle::Step::Kind::Execute)
                throw core::Error("A COMMIT cannot run among statements run as one");
            steps.push_back(step);
        }
    }
    std::vector<Result> results;
    Result last;
    bool have_rows = false;
    // results gets one entry per step, in order, so a text rewritten into two steps adds two. An
    // empty list sends nothing.
    if (!steps.empty()) run_segment(steps.data(), steps.size(), &params, last, have_rows, &results);
    return results;
}

void Connection::execute_together(std::vector<Together>& statements) {
    check_open();
    const Params none;
    std::vector<Group> groups;
    std::exception_ptr refused;
    for (const Together& t : statements) {
        const oracle::Rewritten& rw = *t.statement;
        const bool commits = std::any_of(rw.steps.begin(), rw.steps.end(), [](const auto& s) {
            return s.kind != oracle::Step::Kind::Execute;
        });
        if (commits) {
            // Those before it still run, as they would have one by one.
            refused = std::make_exception_ptr(
                core::Error("A COMMIT cannot run among statements run together"));
            break;
        }
        // Missing params are replaced by the empty set, because run_groups reads a null pointer as
        // prepare only. The group points into the statement's steps, which must stay in place
        // until run_groups returns.
        groups.push_back(Group{rw.steps.data(),
                               rw.steps.size(),
                               t.params ? t.params : &none,
                               {},
                               false,
                               false,
                               nullptr});
    }
    // The groups stand for the first statements of the list in the same order, so one index serves
    // both.
    auto take = [&] {
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].ran) {
                statements[i].result = std::move(groups[i].last);
                statements[i].ran = true;
            }
    };
    try {
        // A server failure here comes from a statement before the refused COMMIT, so it is the one
        // raised. With no groups at all this returns at once and the refusal below follows.
        run_groups(groups, true);
    } catch (...) {
        take();
        throw;
    }
    take();
    if (refused) std::rethrow_exception(refused);
}

Result Connection::execute(std::string_view oracle_sql, const Params& params) {
    check_open();
    return run_steps(rewriter_.rewrite(oracle_sql), params);
}

Result Connection::execute(std::string_view oracle_sql) {
    const Params none;
    return execute(oracle_sql, none);
}

// Null params make run_groups prepare without executing, in one request per Execute step. Commit
// steps are passed over because nothing runs.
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
    // A transaction unit still waiting to be sent counts as open, so a second open_unit becomes a
    // savepoint inside it and not another BEGIN.
    if (!units_.empty() && units_.front().transaction && !units_.front().sent) return true;
    auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

std::vector<std::string> Connection::take_unit_heads() {
    std::vector<std::string> heads;
    for (Unit& u : units_) {
        if (u.sent) continue;
        heads.push_back(u.transaction ? "BEGIN" : "SAVEPOINT " + u.savepoint);
        // Marked as sent before the request goes out; the caller must put the returned texts at
        // the head of what it sends next.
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
    // Copied and removed before any request, so the unit is gone from the list even when closing
    // it throws.
    const Unit u = units_.back();
    units_.pop_back();
    // A unit kept by its last request is over: there is nothing left to undo.
    if (!u.sent || u.kept) return;
    check_open();
    // In an aborted transaction neither COMMIT nor RELEASE can keep the work, so a wish to keep
    // falls through to the undo and is reported by the error at the end.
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
        // ROLLBACK TO undoes the work but leaves the savepoint standing; RELEASE then removes it.
        exec_text("ROLLBACK TO SAVEPOINT " + u.savepoint + "; RELEASE SAVEPOINT " + u.savepoint);
    }
    // Answers asked after the unit's writes saw what is undone now.
    kept_.clear();
    if (keep) throw oracle::rolled_back_error();
}

void Connection::keep_unit_with_next() {
    if (units_.empty()) throw core::Error("No unit of work is open");
    // run_groups acts on this flag when it executes; a request through exec_text leaves it set.
    units_.back().keep_with_next = true;
}

void Connection::start_transaction() {
    check_open();
    // PostgreSQL merely warns about a BEGIN inside a transaction, so the nesting is refused here.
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
    // Kept answers may have seen writes that are about to be undone. They are dropped first, so
    // they are gone even if the request fails.
    kept_.clear();
    if (in_transaction()) exec_text("ROLLBACK");
}

}  // namespace korva::db
