#pragma once
// One PostgreSQL session: runs the module's Oracle SQL through the dialect, prepares each
// statement once, binds parameters untyped in text form, keeps Oracle's statement atomicity.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/oracle/errors.h"
#include "platform/db/oracle/rewrite.h"
#include "platform/db/param.h"

struct pg_conn;
struct pg_result;

namespace korva::db {
class Batch;
}

namespace korva::db {

// A result as libpq gives it; rows are read in place, never copied.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* r);
    ~Result();
    Result(Result&& other) noexcept;
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    explicit operator bool() const { return r_ != nullptr; }
    bool has_rows() const;  // a statement that returns rows (possibly none)
    int rows() const;
    int columns() const;
    std::string column_name(int c) const;  // as libpq gives it
    unsigned column_type(int c) const;     // type oid
    int column_modifier(int c) const;
    bool is_null(int row, int c) const;
    std::string_view text(int row, int c) const;
    int64_t affected_rows() const;
    pg_result* get() const { return r_; }

private:
    pg_result* r_ = nullptr;
};

// What every connect sets on the session. A negative time keeps the server's own (wait for a
// lock as long as it takes, as Oracle does).
struct SessionOptions {
    int lock_timeout_ms = -1;       // beyond it: ORA-00054
    int statement_timeout_ms = -1;  // beyond it: ORA-01013
};

class Connection {
public:
    // A session of its own from a libpq connection string; closed with the object.
    // Raises DatabaseError when the server refuses (wrong password ...).
    static std::unique_ptr<Connection> open(const std::string& conninfo,
                                            const SessionOptions& options = {});
    // Connection parameters given apart (server: a database name or a connection string).
    static std::unique_ptr<Connection> open(const std::string& server, const std::string& user,
                                            const std::string& password,
                                            const SessionOptions& options = {});
    // A session the host owns: used, never closed.
    static std::unique_ptr<Connection> adopt(pg_conn* handle, const SessionOptions& options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pg_conn* handle() const { return conn_; }
    bool owns_handle() const { return owned_; }
    oracle::Rewriter& rewriter() { return rewriter_; }

    // The server connection broke: the call that met it raised ORA-03113, every later one
    // raises ORA-03114 until the session is opened again (a new Connection).
    bool lost() const { return lost_; }
    // Requests sent to the server and waited for, since the connection opened.
    uint64_t round_trips() const { return round_trips_; }

    // Runs Oracle SQL: the rewritten steps in order, each Commit step committing what came
    // before. Outside a transaction each run is atomic up to each Commit (autocommit); inside
    // one, a failing statement undoes only itself (a savepoint sent with it, in the same round
    // trip), as Oracle does. Returns the result of the last step that returned rows, or the
    // last step's result.
    Result execute(std::string_view oracle_sql, const Params& params);
    Result execute(const oracle::Rewritten& rewritten, const Params& params);
    Result execute(std::string_view oracle_sql);
    // Prepares the statements of this SQL on the server now (they are prepared on first use
    // otherwise).
    void prepare(std::string_view oracle_sql);
    size_t prepared_count() const { return prepared_.size(); }

    // PostgreSQL's own SQL, no rewrite, no parameters (setup, tests).
    Result exec_native(const std::string& sql);

    // Several statements as one atomic run in one round trip, each with its own result (a
    // SELECT's rows too); each takes its parameters by name from params.
    std::vector<Result> execute_each(const std::vector<std::string_view>& oracle_sql,
                                     const Params& params);

    // One statement of a request of several (execute_together).
    struct Together {
        const oracle::Rewritten* statement = nullptr;
        const Params* params = nullptr;
        Result result;  // what execute() would have returned, once it ran
        bool ran = false;
    };
    // Statements that do not decide one another, sent together and answered together: one
    // round trip. Each runs, in order, as execute() would run it alone: inside a transaction
    // each under a savepoint of its own, so that a failing one undoes only itself; outside
    // one, each is kept as if it had run alone (the request runs them in a transaction of its
    // own and commits the ones before a failure). The first failure raises its own error:
    // the statements before it ran, the rest did not. A lost connection raises ORA-03113 and
    // keeps nothing of the request. A statement with a COMMIT step cannot run together.
    void execute_together(std::vector<Together>& statements);

    // Questions asked ahead (ahead.h): a plain SELECT queued to ride after the next request's
    // own statements, its answer or failure kept until a statement with the same text and
    // binds takes it. Raises for anything but a single plain SELECT.
    void ask_ahead(std::string_view oracle_sql, const Params& params);
    void forget_ahead();
    size_t kept_ahead() const;

    // Explicit transactions. in_transaction() reads the session's real state, so a
    // transaction the host opened on an adopted handle counts, and so does an open unit of
    // work that has not reached the server yet. commit() and rollback() on a lost connection
    // raise: the transaction's fate is not known here.
    void start_transaction();
    void commit();
    void rollback();
    bool in_transaction() const;

    // Units of work (UnitOfWork, database.h): a transaction of their own, or a savepoint of
    // the transaction open. Opening one sends nothing: it goes at the head of the next
    // request, so that it costs no round trip of its own.
    void open_unit();
    // Ends the innermost unit: keeps it (commit, or release its savepoint) or undoes it. A
    // unit that never reached the server ends without a request. Keeping a unit whose
    // transaction the server has aborted undoes it and raises.
    void close_unit(bool keep);
    size_t open_units() const { return units_.size(); }
    // The innermost unit is kept at the end of the next request, when all of it succeeds
    // (its COMMIT or savepoint release rides along): its close then sends nothing.
    void keep_unit_with_next();

private:
    struct Bound;
    struct Prepared {
        std::string name;
        std::vector<unsigned> types;  // text for a parameter the server cannot type; else 0
    };
    Connection(pg_conn* conn, bool owned);
    static std::unique_ptr<Connection> own(pg_conn* c, const SessionOptions& options);
    void setup_session(const SessionOptions& options);
    void check_open() const;
    [[noreturn]] void raise(const pg_result* r, const std::string& fallback);
    Result exec_text(const std::string& sql);
    Result run_steps(const oracle::Rewritten& rw, const Params& params);
    // Statements of one request that each run atomically (run_groups).
    struct Group {
        const oracle::Step* steps = nullptr;
        size_t count = 0;
        const Params* params = nullptr;  // none: only prepared
        Result last;                     // of the last step that returned rows, or of the last step
        bool have_rows = false;
        bool ran = false;
        std::vector<Result>* all = nullptr;  // every step's result instead
    };
    void run_groups(std::vector<Group>& groups, bool ends_request);
    void run_segment(const oracle::Step* steps, size_t count, const Params* params, Result& last,
                     bool& have_rows, std::vector<Result>* all = nullptr, bool ends_request = true);
    // The openings of the units not sent yet, in order; they count as sent from here on.
    std::vector<std::string> take_unit_heads();

    struct Unit {
        bool transaction;  // else a savepoint of the transaction open
        bool sent;
        std::string savepoint;
        bool keep_with_next = false;
        bool kept = false;  // kept by the request it rode on
    };

    // Questions asked ahead (connection_ahead.cpp).
    struct AheadQuestion {
        std::string sql;
        Params params;
    };
    struct KeptAnswer {
        Result result;
        std::exception_ptr error;  // its own failure, raised where the chain reaches it
    };
    struct AheadRun {
        size_t exec;  // index of its statement in the request
        std::string key;
    };
    static std::string ahead_key(const oracle::Statement& st, const Bound& b);
    static bool plain_select(const oracle::Statement& st);
    static bool calls_application_routine(const oracle::Statement& st);
    // Every statement of the group a plain SELECT that calls no routine that may write.
    static bool reads_only(const Group& group);
    void drop_stale_ahead();
    // Answers the groups before the first that may write from kept answers and sends the rest;
    // false when none had one.
    bool serve_kept(std::vector<Group>& groups, size_t end,
                    const std::vector<std::vector<Bound>>& bound, std::exception_ptr refused,
                    bool ends_request);
    // Queues the questions after the request's own commands, each apart (in_tx: under a
    // savepoint that undoes only itself); returns where their answers come.
    std::vector<AheadRun> send_ahead(const std::vector<AheadQuestion>& asked, Batch& batch,
                                     bool in_tx,
                                     const std::function<std::string(const std::string&)>& name_of);
    void keep_ahead(std::vector<AheadRun>& runs, Batch& batch);

    pg_conn* conn_;
    bool owned_;
    bool lost_ = false;
    uint64_t round_trips_ = 0;
    uint64_t names_ = 0;
    oracle::Rewriter rewriter_;
    std::string prefix_;
    std::vector<AheadQuestion> ahead_;
    std::unordered_map<std::string, KeptAnswer> kept_;
    uint64_t ahead_epoch_ = 0;
    std::string session_lock_timeout_;                    // as the session had it after setup
    std::unordered_map<std::string, Prepared> prepared_;  // PostgreSQL text -> statement
    std::unordered_map<std::string, std::vector<unsigned>> untyped_;  // learnt text types
    std::vector<Unit> units_;                                         // innermost last
};

}  // namespace korva::db
