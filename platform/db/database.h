#pragma once
// The database component: a named database with its parameter list, its connection (opened by
// itself or adopted from the host), explicit transactions and the datasets attached to it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/db/connection.h"

struct pg_conn;

namespace korva::db {

class Query;
class Session;

class Database {
public:
    Database() = default;
    explicit Database(std::string name) : database_name(std::move(name)) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // "Data_Base": queries name it without regard to case.
    std::string database_name;
    std::string driver_name;
    bool login_prompt = false;

    // Parameter list: one "KEY=VALUE" line each, in order.
    const std::vector<std::string>& params() const { return params_; }
    void set_params(std::vector<std::string> lines);  // replaces the whole list
    void set_params_text(std::string_view text);      // lines separated by line breaks
    std::string params_text() const;
    // Value of the first line whose key matches (without regard to case); empty when none.
    std::string param_value(std::string_view key) const;
    bool has_param(std::string_view key) const;
    void set_param_value(std::string_view key, std::string_view value);  // first match or added

    // Runs after a connection this component opened itself (not after adopting one); an
    // exception from it propagates to whoever opened the connection (which stays open).
    std::function<void(Database&)> after_connect;
    std::function<void(Database&)> before_disconnect;

    // Opens a connection of its own from SERVER NAME, USER NAME and PASSWORD, with LOCK
    // TIMEOUT and STATEMENT TIMEOUT (milliseconds; absent: wait as long as it takes) applied to
    // the session. A connection of its own that was lost is opened again (after_connect runs
    // again); a lost host session is the host's to replace (ORA-03114 until it does).
    void open();
    // Closes the attached datasets and the connection (an adopted handle is only let go).
    void close();
    // False once the server connection is lost.
    bool connected() const { return connection_ != nullptr && !connection_->lost(); }
    // Counts the connections this component had (opened or adopted): what was read on one
    // connection is known stale once the count moved on.
    uint64_t generation() const { return generation_; }
    // A value that does not change while a connection lasts (its login user, a parameter row
    // read on it): read once by `read`, kept until the connection changes.
    const core::Value& per_connection(const std::string& key,
                                      const std::function<core::Value()>& read);
    // The timeouts of the parameter list (raises on a value that is not a whole number).
    SessionOptions session_options() const;

    // Uses the host's session: connected without after_connect; close() never closes it. The
    // parameter list's timeouts are applied to it as well.
    void adopt_handle(pg_conn* handle);
    // Lets the adopted (or own) connection go without closing datasets.
    void drop_handle();
    pg_conn* handle() const;

    // Raises "Database Data_Base is not connected" (with its name) when not connected.
    Connection& connection();

    // Closes every dataset attached to this database (still connected).
    void close_datasets();
    const std::vector<Query*>& datasets() const { return datasets_; }

    // Raises "Transaction already active" when one is open.
    void start_transaction();
    void commit();
    void rollback();
    bool in_transaction() const;

    // Another session with the same parameters and another user and password (login checks):
    // raises DatabaseError when the server refuses the password.
    std::unique_ptr<Connection> open_connection_as(const std::string& user,
                                                   const std::string& password) const;

    // Dataset bookkeeping (Query calls these).
    void attach(Query* q);
    void detach(Query* q);

private:
    std::vector<std::string> params_;
    std::unique_ptr<Connection> connection_;
    uint64_t generation_ = 0;
    uint64_t kept_generation_ = 0;
    std::map<std::string, core::Value> kept_;
    std::vector<Query*> datasets_;
    friend class Session;
    std::vector<Session*> sessions_;  // where this database is listed
};

// The databases of a session, found by name without regard to case.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A database leaves the session by itself when it is destroyed.
    void add(Database& db);
    void remove(Database& db);
    Database* find_database(std::string_view name) const;
    // Raises "Unknown database: NAME".
    Database& database(std::string_view name) const;

private:
    std::vector<Database*> databases_;
};

// A unit of work (one box, one closing) that is committed or rolled back as one: starts a
// transaction, rolls it back unless commit() was reached (an exception on the way unwinds
// through the rollback). This is the way to make several statements atomic.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// A unit of work on the database: all of it or none. Inside the transaction open there it is
// a savepoint of it and commits nothing (the holder ends the transaction); with none open it
// is a transaction of its own. It reaches the server with its first statement. Undone unless
// commit() is reached, so an exception on the way unwinds through the undo.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    // Ends the unit, keeping it: commits its transaction, or releases its savepoint.
    void commit();
    // Inside a transaction that was open before it.
    bool nested() const { return nested_; }

private:
    Connection& conn_;
    bool nested_;
    bool done_ = false;
};

// Runs fn as one unit of work (UnitOfWork) and returns what it returns. fn commits nothing.
template <class Fn>
decltype(auto) run_unit(Database& db, Fn&& fn) {
    UnitOfWork unit(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&>>) {
        fn();
        unit.commit();
    } else {
        decltype(auto) result = fn();
        unit.commit();
        return result;
    }
}

}  // namespace korva::db
