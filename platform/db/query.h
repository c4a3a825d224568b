#pragma once
// The dataset: SQL lines and parameters, fields of the current row, navigation, states browse,
// edit and insert, cached updates applied through update statements, in-memory datasets, and
// the events the screens hang their logic on.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/sql_lines.h"

namespace korva::db {

class Database;
class Session;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// Update statements for cached updates. Parameters take the new value of the field of the same
// name, "OLD_"-prefixed ones the value the row had when fetched. An empty statement does
// nothing: with all three empty, changes stay in the cache.
class UpdateSql {
public:
    SqlLines modify_sql;
    SqlLines insert_sql;
    SqlLines delete_sql;
};

// A position in a dataset; stays valid while its row exists.
struct Bookmark {
    uint64_t row_id = 0;
    bool valid() const { return row_id != 0; }
    bool operator==(const Bookmark&) const = default;
};

struct LocateOptions {
    bool case_insensitive = false;
    bool partial_key = false;  // texts match by prefix
};

// A declared field of an in-memory dataset.
struct FieldDef {
    std::string name;
    DataType type = DataType::String;
    int size = 0;
};

class Query {
public:
    Query();  // in-memory, or a database given later
    explicit Query(Database& db);
    // The database is looked up by name in the session when the query opens.
    Query(Session& session, std::string database_name);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Name of the query (for messages and the screens' component lists).
    std::string name;

    // --- database -------------------------------------------------------------------------
    void set_database(Database* db);
    void set_database_name(std::string name);  // needs a session
    const std::string& database_name() const { return database_name_; }
    // Raises when none is set or found.
    Database& database();

    // --- SQL and parameters ---------------------------------------------------------------
    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }
    Params& params();
    size_t param_count() { return params().count(); }
    Param& param_by_name(std::string_view name) { return params().param_by_name(name); }
    Param& param(size_t index) { return params()[index]; }

    void prepare();
    void unprepare() { prepared_ = false; }
    bool prepared() const { return prepared_; }
    void open();
    void close();
    // Closes, gives each named parameter its value and opens again; the others keep theirs.
    //   Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", empresa}});
    void reopen(std::initializer_list<std::pair<std::string_view, core::Value>> values = {});
    bool active() const { return state_ != DataSetState::Inactive; }
    void set_active(bool on) { on ? open() : close(); }
    // Runs a statement that returns no rows.
    void execute();
    int64_t rows_affected() const { return rows_affected_; }

    // --- in-memory datasets ---------------------------------------------------------------
    std::vector<FieldDef> field_defs;
    void add_field_def(std::string name, DataType type, int size = 0);
    // Opens an empty dataset with the declared fields.
    void create_dataset();

    // --- fields ---------------------------------------------------------------------------
    size_t field_count() const { return fields_.size(); }
    Field& field(size_t index);
    // Raises "Field 'NAME' not found" (with the query's name when it has one).
    Field& field_by_name(std::string_view name);
    Field* find_field(std::string_view name);
    std::vector<std::string> field_names() const;
    Field& operator[](std::string_view name) { return field_by_name(name); }
    // The named column of the current row as Field::as<T>(fallback) reads it; fallback too when
    // the dataset has no such column (closed before its first open, or another statement's).
    template <class T>
    T field_as(std::string_view name, T fallback) {
        const Field* f = find_field(name);
        return f == nullptr ? fallback : f->as<T>(std::move(fallback));
    }
    // As field_as, where the column must be there: an open dataset without it raises as
    // field_by_name does (a misspelt name must not read as the fallback). A closed dataset
    // has no row to read and gives the fallback.
    template <class T>
    T field_by_name_as(std::string_view name, T fallback) {
        if (!active()) return fallback;
        return field_by_name(name).as<T>(std::move(fallback));
    }

    // --- navigation -----------------------------------------------------------------------
    void first();
    void next();
    void prior();
    void last();
    int move_by(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool is_empty() const;
    int record_count() const;
    int rec_no() const;  // 1-based, 0 with no current row
    void set_rec_no(int n);
    // Fields separated by ';', one value each; moves to the first match.
    bool locate(std::string_view fields, const std::vector<core::Value>& values,
                LocateOptions options = {});
    bool locate(std::string_view field, const core::Value& value, LocateOptions options = {}) {
        return locate(field, std::vector<core::Value>{value}, options);
    }
    Bookmark bookmark() const;
    void goto_bookmark(const Bookmark& b);  // raises "Record not found" for a row gone
    bool bookmark_valid(const Bookmark& b) const;
    // While disabled, data sources are not told of scrolls and changes.
    void disable_controls();
    void enable_controls();
    bool controls_disabled() const { return disable_count_ > 0; }

    // --- states ---------------------------------------------------------------------------
    DataSetState state() const { return state_; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void delete_record();
    // A field was assigned in the current edit or insert.
    bool modified() const;
    // Posts a pending edit when a field was assigned, cancels it otherwise.
    void check_browse_mode();

    // --- cached updates -------------------------------------------------------------------
    // On: changes collect in the cache until apply_updates. Off: with an update object, each
    // post and delete runs its statement at once; without one, changes stay local.
    bool cached_updates = false;
    UpdateSql* update_object = nullptr;
    bool updates_pending() const;
    UpdateStatus update_status() const;  // of the current row
    // Runs the update statements for every pending change, in the caller's transaction, or
    // in one of its own when the caller has none (then all rows are written or none). On an
    // error the cache is kept as it was and the error propagates, so it can be applied again.
    void apply_updates();
    // Clears the applied changes from the cache (the rows' values become their old values).
    void commit_updates();
    // Discards every change of the cache: rows back as fetched.
    void cancel_updates();

    // --- events ---------------------------------------------------------------------------
    std::function<void(Query&)> before_open;
    std::function<void(Query&)> after_open;
    std::function<void(Query&)> before_close;
    std::function<void(Query&)> after_close;
    std::function<void(Query&)> after_scroll;
    std::function<void(Query&)> before_post;
    std::function<void(Query&)> after_post;
    std::function<void(Query&)> after_insert;
    std::function<void(Query&)> after_delete;

    // --- for fields and data sources ------------------------------------------------------
    core::Value field_value(int index) const;
    // The fetched text of a column of the current row while that row is as fetched (read in
    // place, no copy); false otherwise.
    bool fetched_text(int index, std::string_view& text, bool& is_null) const;
    core::Value field_old_value(int index) const;
    void set_field_value(int index, const core::Value& v);
    bool field_modified(int index) const;
    void attach_source(DataSource* s);
    void detach_source(DataSource* s);

private:
    friend struct OpenTogether;
    struct Row;
    struct Impl;
    // open() in halves, for datasets opened together: the before-open handler and the checks
    // (false when already open), then the server's answer.
    bool begin_open();
    void end_open(Result r);
    void sql_changed();
    void refresh_params();
    void build_fields_from_result();
    void do_open_result();
    void scrolled();
    void notify_changed();
    void notify_state();
    void notify_field(int index);
    void require_active() const;
    void apply_row(const Row& row, UpdateStatus status);
    void write_row(const Row& row, UpdateStatus status);
    // A column's value as an update statement binds it; held: the value the row holds.
    core::Value cell(const Row& row, size_t c, DataType type, const core::Value* held) const;
    Row& current_row();
    const Row* current_row_ptr() const;

    Database* database_ = nullptr;
    Session* session_ = nullptr;
    std::string database_name_;
    SqlLines sql_;
    Params params_;
    bool params_dirty_ = true;
    bool prepared_ = false;
    int64_t rows_affected_ = 0;

    std::vector<std::unique_ptr<Field>> fields_;
    std::unique_ptr<Impl> impl_;
    DataSetState state_ = DataSetState::Inactive;
    bool bof_ = true;
    bool eof_ = true;
    int disable_count_ = 0;
    std::vector<DataSource*> sources_;
};

// Holds a dataset's after-scroll handler back while it lives: the rows move without the
// screen's work for each move, and the handler is given back on every path.
class AfterScrollOff {
public:
    explicit AfterScrollOff(Query& q) : q_(q), held_(std::move(q.after_scroll)) {
        q_.after_scroll = nullptr;
    }
    ~AfterScrollOff() { q_.after_scroll = std::move(held_); }
    AfterScrollOff(const AfterScrollOff&) = delete;
    AfterScrollOff& operator=(const AfterScrollOff&) = delete;

private:
    Query& q_;
    std::function<void(Query&)> held_;
};

}  // namespace korva::db
