/*
 * Ties a named parameter list to one connection and to the datasets and sessions that refer to it.
 * open() builds the connection from the parameters, while adopt_handle() takes over an existing
 * one; both raise the generation, which tells per_connection to drop its values. Databases and
 * sessions list each other and unlist themselves on destruction. Transaction and UnitOfWork undo
 * their work in the destructor unless commit() was reached.
 */
#include "platform/db/database.h"

#include <algorithm>
#include <charconv>

#include "platform/core/text.h"
#include "platform/db/query.h"

namespace korva::db {

namespace {

// Key of a "KEY=VALUE" line: up to the first '='.
std::string_view line_key(std::string_view line) {
    auto p = line.find('=');
    return p == std::string_view::npos ? line : line.substr(0, p);
}

}  // namespace

Database::~Database() {
    // Datasets outlive nothing of ours: tell them the database is gone.
    auto ds = datasets_;
    for (Query* q : ds)
        q->set_database(nullptr);
    // A copy, because remove() erases from sessions_ during the walk.
    auto ss = sessions_;
    for (Session* s : ss)
        s->remove(*this);
}

void Database::set_params(std::vector<std::string> lines) {
    params_ = std::move(lines);
}

// Accepts both kinds of line break: "A=1\r\nB=2\n" gives "A=1" and "B=2". One empty line at the
// end is dropped, blank lines in between stay.
void Database::set_params_text(std::string_view text) {
    params_.clear();
    if (text.empty()) return;
    for (auto& line : core::split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        params_.push_back(std::move(line));
    }
    if (!params_.empty() && params_.back().empty()) params_.pop_back();
}

std::string Database::params_text() const {
    std::string out;
    for (const auto& l : params_)
        out += l + "\n";
    return out;
}

// The value starts after the first '=', so "A=b=c" gives "b=c". A missing key and an empty value
// look the same here; has_param tells them apart.
std::string Database::param_value(std::string_view key) const {
    for (const auto& l : params_) {
        auto p = l.find('=');
        if (p != std::string::npos && core::iequals(std::string_view(l).substr(0, p), key))
            return l.substr(p + 1);
    }
    return {};
}

bool Database::has_param(std::string_view key) const {
    for (const auto& l : params_)
        if (l.find('=') != std::string::npos && core::iequals(line_key(l), key)) return true;
    return false;
}

// A line that matches keeps its place and the spelling of its key.
void Database::set_param_value(std::string_view key, std::string_view value) {
    for (auto& l : params_)
        if (l.find('=') != std::string::npos && core::iequals(line_key(l), key)) {
            l = std::string(line_key(l)) + "=" + std::string(value);
            return;
        }
    params_.push_back(std::string(key) + "=" + std::string(value));
}

namespace {

// Returns -1 for a missing or blank value. "250" gives 250; "5s", "-1" and a number too large for
// an int raise.
int milliseconds(const Database& db, std::string_view key) {
    const std::string text = core::trim(db.param_value(key));
    if (text.empty()) return -1;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0)
        throw core::Error("Invalid " + std::string(key) + ": " + text);
    return v;
}

}  // namespace

SessionOptions Database::session_options() const {
    SessionOptions o;
    o.lock_timeout_ms = milliseconds(*this, "LOCK TIMEOUT");
    o.statement_timeout_ms = milliseconds(*this, "STATEMENT TIMEOUT");
    return o;
}

void Database::open() {
    if (connected()) return;
    // A lost session that was adopted cannot be reopened from here, while a lost one of our own is
    // replaced below.
    if (connection_ && !connection_->owns_handle()) throw oracle::not_connected_error();
    const SessionOptions options = session_options();
    // Held apart until it succeeds: a failed attempt leaves connection_ and the generation as they
    // were.
    auto fresh = Connection::open(param_value("SERVER NAME"), param_value("USER NAME"),
                                  param_value("PASSWORD"), options);
    connection_ = std::move(fresh);
    // Raised before the hook, so that per_connection called from after_connect reads from the new
    // connection.
    ++generation_;
    if (after_connect) after_connect(*this);
}

void Database::close() {
    if (!connection_) return;
    // Datasets and the hook come before the reset because they may still need the connection. The
    // hook is left out when the connection is lost.
    close_datasets();
    if (before_disconnect && !connection_->lost()) before_disconnect(*this);
    connection_.reset();
}

void Database::adopt_handle(pg_conn* handle) {
    if (connection_) close();
    connection_ = Connection::adopt(handle, session_options());
    ++generation_;
}

void Database::drop_handle() {
    connection_.reset();
}

pg_conn* Database::handle() const {
    return connection_ ? connection_->handle() : nullptr;
}

Connection& Database::connection() {
    // Only an absent connection raises here; a lost one is still handed out.
    if (!connection_) throw core::Error("Database " + database_name + " is not connected");
    return *connection_;
}

void Database::close_datasets() {
    auto ds = datasets_;
    // Closing one dataset may detach others, so each pointer is looked up in the live list before
    // it is used.
    for (Query* q : ds)
        if (std::find(datasets_.begin(), datasets_.end(), q) != datasets_.end()) q->close();
}

void Database::start_transaction() {
    connection().start_transaction();
}
void Database::commit() {
    connection().commit();
}
void Database::rollback() {
    connection().rollback();
}
bool Database::in_transaction() const {
    return connection_ && connection_->in_transaction();
}

// The reference stays good until the first call after the generation has moved, which clears the
// map. If read throws, nothing is stored and the next call tries again.
const core::Value& Database::per_connection(const std::string& key,
                                            const std::function<core::Value()>& read) {
    if (kept_generation_ != generation_) {
        kept_.clear();
        kept_generation_ = generation_;
    }
    auto it = kept_.find(key);
    if (it == kept_.end()) it = kept_.emplace(key, read()).first;
    return it->second;
}

// Takes only SERVER NAME from the list; this database's own connection and generation are not
// touched.
std::unique_ptr<Connection> Database::open_connection_as(const std::string& user,
                                                         const std::string& password) const {
    return Connection::open(param_value("SERVER NAME"), user, password);
}

void Database::attach(Query* q) {
    if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

void Database::detach(Query* q) {
    std::erase(datasets_, q);
}

// --- Session --------------------------------------------------------------------------------

Session::~Session() {
    for (Database* d : databases_)
        std::erase(d->sessions_, this);
}

void Session::add(Database& db) {
    if (std::find(databases_.begin(), databases_.end(), &db) != databases_.end()) return;
    databases_.push_back(&db);
    db.sessions_.push_back(this);
}

// Clears both lists, and does no harm when the database is not listed.
void Session::remove(Database& db) {
    std::erase(databases_, &db);
    std::erase(db.sessions_, this);
}

// With two databases of the same name, the one added first is found.
Database* Session::find_database(std::string_view name) const {
    for (Database* d : databases_)
        if (core::iequals(d->database_name, name)) return d;
    return nullptr;
}

Database& Session::database(std::string_view name) const {
    if (Database* d = find_database(name)) return *d;
    throw core::Error("Unknown database: " + std::string(name));
}

// --- Transaction ----------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    // If this raises because a transaction is already open, the object never comes to be and its
    // destructor does not roll back the holder's work.
    db_.start_transaction();
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.rollback();
    } catch (...) {
        // Rolling back during unwinding must not throw; the session reports it next time.
    }
}

void Transaction::commit() {
    db_.commit();
    // Set after the commit, so a commit that throws is still followed by the rollback in the
    // destructor.
    done_ = true;
}

}  // namespace korva::db

namespace korva::db {

// --- UnitOfWork -----------------------------------------------------------------------------

UnitOfWork::UnitOfWork(Database& db) : conn_(db.connection()), nested_(db.in_transaction()) {
    // nested_ is settled before this call, so it tells of a transaction opened by someone else and
    // not of this unit.
    conn_.open_unit();
}

UnitOfWork::~UnitOfWork() {
    if (done_) return;
    try {
        conn_.close_unit(false);
    } catch (...) {
        // Undoing while unwinding must not throw; a lost connection undid it anyway.
    }
}

void UnitOfWork::commit() {
    // Set first, unlike in Transaction: if closing throws, the destructor must not close the same
    // unit a second time.
    done_ = true;
    conn_.close_unit(true);
}

}  // namespace korva::db
