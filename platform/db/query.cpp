/*
 * Runs a statement and presents its rows as a dataset with a cursor, an edit buffer and events.
 * Opening stores the result and makes a light row entry for each of its rows; values are decoded
 * from the result until a row is changed and gets values of its own. Editing or inserting fills a
 * separate buffer, which post writes into the rows and cancel throws away. Moving the cursor first
 * settles any edit in progress. Changes go to the database at once through the update object, or
 * are kept with their status and original values when updates are cached. Attached data sources
 * are told of each stage, along with the event handlers.
 */
#include "platform/db/query.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/core/text.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/oracle/rewrite.h"
#include "platform/db/pg_values.h"
#include "platform/db/query_rows.h"

namespace korva::db {

using core::Value;

// Any change to the SQL text comes back through sql_changed, which closes the dataset and marks
// the parameters for a new scan.
Query::Query() : sql_([this] { sql_changed(); }), impl_(std::make_unique<Impl>()) {}

Query::Query(Database& db) : Query() {
    set_database(&db);
}

// Just the name is remembered here; the database is looked up in the session the first time
// database() is called.
Query::Query(Session& session, std::string database_name) : Query() {
    session_ = &session;
    database_name_ = std::move(database_name);
}

Query::~Query() {
    // No events while the object goes away.
    before_close = nullptr;
    after_close = nullptr;
    // An exception must not leave a destructor, so a failure while closing is swallowed.
    try {
        close();
    } catch (...) {
    }
    if (database_) database_->detach(this);
    // The loop runs over a copy so that it stays valid if a source detaches itself when told.
    auto sources = sources_;
    for (DataSource* s : sources)
        s->dataset_destroyed();
}

void Query::set_database(Database* db) {
    if (db == database_) return;
    // Rows read from the old database are closed, but a dataset that had no database, such as one
    // built by create_dataset, stays open when it is given one.
    if (active() && !fields_.empty() && database_) close();
    // The old database is left before the new one is entered, and null is allowed. The name is
    // kept in that case, so database() can look it up again.
    if (database_) database_->detach(this);
    database_ = db;
    if (database_) {
        database_->attach(this);
        database_name_ = database_->database_name;
    }
}

void Query::set_database_name(std::string name) {
    // A different name lets go of the current database so that the next use finds the new one; a
    // change of letter case alone keeps it.
    if (database_ && !core::iequals(database_->database_name, name)) set_database(nullptr);
    database_name_ = std::move(name);
}

Database& Query::database() {
    // Resolves the name through the session on first use and then keeps the database by way of
    // set_database, which also attaches this query.
    if (!database_ && session_ && !database_name_.empty()) {
        if (Database* d = session_->find_database(database_name_)) set_database(d);
    }
    if (!database_) {
        if (database_name_.empty()) throw core::Error("Property DatabaseName not set");
        throw core::Error("Unknown database: " + database_name_);
    }
    return *database_;
}

// The parameters are not scanned here but at their next use, so several changes to the text cost
// one scan.
void Query::sql_changed() {
    close();
    params_dirty_ = true;
    prepared_ = false;
}

void Query::refresh_params() {
    if (!params_dirty_) return;
    // Names that occur in both the old and the new statement keep their values, so the text can be
    // rebuilt without setting them all again.
    params_.assign_names(scan_param_names(sql_.text()));
    params_dirty_ = false;
}

Params& Query::params() {
    refresh_params();
    return params_;
}

void Query::prepare() {
    refresh_params();
    database().connection().prepare(sql_.text());
    prepared_ = true;
}

// For statements run for their effect: the result is dropped after its row count is taken, and the
// rows of the dataset are not touched.
void Query::execute() {
    refresh_params();
    if (sql_.empty()) throw core::Error("No SQL statement available");
    Result r = database().connection().execute(sql_.text(), params_);
    rows_affected_ = r.affected_rows();
}

// --- opening and closing ----------------------------------------------------------------------

void Query::build_fields_from_result() {
    const Result& r = impl_->result;
    const int n = r.columns();
    // Number, names and types of the columns decide; sizes are not compared, so a kept field also
    // keeps its earlier size.
    bool same = static_cast<int>(fields_.size()) == n;
    std::vector<std::string> names(static_cast<size_t>(n));
    std::vector<DataType> types(static_cast<size_t>(n));
    std::vector<int> sizes(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        names[c] = oracle::oracle_column_name(r.column_name(c));
        types[c] = data_type_of_pg(r.column_type(c));
        sizes[c] = size_of_pg(r.column_type(c), r.column_modifier(c));
        if (same && (fields_[c]->field_name() != names[c] || fields_[c]->data_type() != types[c]))
            same = false;
    }
    // The same columns again: keep the fields (and what the screens set on them).
    if (same) return;
    // From here on pointers to the earlier fields are no longer valid.
    fields_.clear();
    for (int c = 0; c < n; ++c)
        fields_.push_back(std::make_unique<Field>(*this, c, names[c], types[c], sizes[c]));
}

// Opening is split in two around the execution. An already open dataset is left as it is, with no
// events.
void Query::open() {
    if (!begin_open()) return;
    end_open(database().connection().execute(sql_.text(), params_));
}

bool Query::begin_open() {
    if (active()) return false;
    // The handler runs before the parameters are scanned and the text is checked, so it may still
    // change the SQL or set values.
    if (before_open) before_open(*this);
    refresh_params();
    if (sql_.empty()) throw core::Error("No SQL statement available");
    return true;
}

void Query::end_open(Result r) {
    // Raised for a statement that returns no result set at all; a SELECT that finds no rows
    // passes. Nothing has been changed yet, so the dataset stays closed.
    if (!r.has_rows()) throw core::Error("Error creating cursor handle");
    prepared_ = true;
    // The result has to be in place before the fields are built, because they are read from it.
    impl_->result = std::move(r);
    build_fields_from_result();
    impl_->rows.clear();
    impl_->deleted.clear();
    const int n = impl_->result.rows();
    impl_->rows.resize(static_cast<size_t>(n));
    // source is the row's index in the result. The id comes from a counter that is not reset here,
    // so a bookmark from an earlier opening does not match a new row.
    for (int i = 0; i < n; ++i) {
        impl_->rows[static_cast<size_t>(i)].id = impl_->next_id++;
        impl_->rows[static_cast<size_t>(i)].source = i;
    }
    do_open_result();
}

void Query::do_open_result() {
    // The start of each open dataset: on the first row, or at -1 with both ends flagged when there
    // are no rows. The state is set before anyone is told, so handlers already see an active
    // dataset, and after_scroll follows after_open.
    impl_->cur = impl_->rows.empty() ? -1 : 0;
    bof_ = true;
    eof_ = impl_->rows.empty();
    state_ = DataSetState::Browse;
    for (DataSource* s : sources_)
        s->notify_active();
    if (after_open) after_open(*this);
    scrolled();
}

void Query::add_field_def(std::string n, DataType type, int size) {
    field_defs.push_back(FieldDef{std::move(n), type, size});
}

// Opens an empty dataset in memory from field_defs. begin_open is not used because no SQL is
// needed.
void Query::create_dataset() {
    close();
    if (before_open) before_open(*this);
    fields_.clear();
    for (size_t c = 0; c < field_defs.size(); ++c)
        fields_.push_back(std::make_unique<Field>(*this, static_cast<int>(c), field_defs[c].name,
                                                  field_defs[c].type, field_defs[c].size));
    impl_->result = Result();
    impl_->rows.clear();
    impl_->deleted.clear();
    do_open_result();
}

// Closing comes first, so the values apply to a fresh run. If a name is unknown the error leaves
// the dataset closed, with the values before it already set.
void Query::reopen(std::initializer_list<std::pair<std::string_view, core::Value>> values) {
    close();
    for (const auto& [name, value] : values)
        param_by_name(name).set_value(value);
    open();
}

void Query::close() {
    if (!active()) return;
    if (before_close) before_close(*this);
    // An edit in progress is dropped without being posted, and cached changes not yet applied go
    // with the rows below. The fields stay, which lets the next open reuse them.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        impl_->buffer.clear();
        impl_->assigned.clear();
    }
    impl_->rows.clear();
    impl_->deleted.clear();
    impl_->result = Result();
    impl_->cur = -1;
    bof_ = eof_ = true;
    state_ = DataSetState::Inactive;
    for (DataSource* s : sources_)
        s->notify_active();
    if (after_close) after_close(*this);
}

// --- fields ---------------------------------------------------------------------------------

Field& Query::field(size_t index) {
    if (index >= fields_.size())
        throw core::Error("Field index out of range (" + std::to_string(index) + ")");
    return *fields_[index];
}

Field* Query::find_field(std::string_view n) {
    for (auto& f : fields_)
        if (core::iequals(f->field_name(), n)) return f.get();
    return nullptr;
}

Field& Query::field_by_name(std::string_view n) {
    if (Field* f = find_field(n)) return *f;
    std::string who = name.empty() ? std::string() : name + ": ";
    throw core::Error(who + "Field '" + std::string(n) + "' not found");
}

std::vector<std::string> Query::field_names() const {
    std::vector<std::string> out;
    for (const auto& f : fields_)
        out.push_back(f->field_name());
    return out;
}

// Gives null when there is no current row, for readers that answer with a null value; current_row
// raises an error instead, for changes that need a row.
const Query::Row* Query::current_row_ptr() const {
    if (impl_->cur < 0 || impl_->cur >= static_cast<int>(impl_->rows.size())) return nullptr;
    return &impl_->rows[static_cast<size_t>(impl_->cur)];
}

Query::Row& Query::current_row() {
    if (impl_->cur < 0 || impl_->cur >= static_cast<int>(impl_->rows.size()))
        throw core::Error("Cannot perform this operation on an empty dataset");
    return impl_->rows[static_cast<size_t>(impl_->cur)];
}

Value Query::field_value(int index) const {
    const size_t i = static_cast<size_t>(index);
    const DataType type = fields_.at(i)->data_type();
    // The newest value wins: the edit buffer, then values the row holds itself, then the text of
    // the result decoded on demand.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return Impl::read(impl_->buffer.at(i), type);
    const Row* row = current_row_ptr();
    if (!row) return Value();
    if (!row->values.empty()) return Impl::read(row->values[i], type);
    return impl_->decode(row->source, i, type);
}

// Hands out the server's own text, so that digits a converted value cannot hold can still be
// shown. It returns false when there is no such text for the value, and the caller then has to use
// field_value.
bool Query::fetched_text(int index, std::string_view& text, bool& is_null) const {
    if (state_ == DataSetState::Insert) return false;
    const Row* row = current_row_ptr();
    if (!row || row->source < 0) return false;
    const size_t i = static_cast<size_t>(index);
    if (state_ == DataSetState::Edit || !row->values.empty()) {
        // A number no exact form holds is still the text the server sent.
        const Value& v = state_ == DataSetState::Edit ? impl_->buffer.at(i) : row->values[i];
        if (!Impl::kept_as_text(v, fields_.at(i)->data_type())) return false;
    }
    is_null = impl_->result.is_null(row->source, index);
    // text is left untouched for a null, so is_null has to be tested first.
    if (!is_null) text = impl_->result.text(row->source, index);
    return true;
}

Value Query::field_old_value(int index) const {
    const size_t i = static_cast<size_t>(index);
    // A new row has no old value, whether it is still being entered or is posted and waiting in
    // the cache.
    if (state_ == DataSetState::Insert) return Value();
    const Row* row = current_row_ptr();
    if (!row || row->status == UpdateStatus::Inserted) return Value();
    const DataType type = fields_.at(i)->data_type();
    // original is filled when a cached change is posted. Without it the row's own values, or else
    // the result, are what the database last gave or took; the edit buffer is not consulted.
    if (!row->original.empty()) return Impl::read(row->original[i], type);
    if (!row->values.empty()) return Impl::read(row->values[i], type);
    return impl_->decode(row->source, i, type);
}

void Query::set_field_value(int index, const Value& v) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw core::Error("Dataset not in edit or insert mode");
    const size_t i = static_cast<size_t>(index);
    impl_->buffer.at(i) = v;
    // Assigning marks the field even if the value is the same as before, and that mark is what
    // modified() and check_browse_mode go by.
    impl_->assigned.at(i) = true;
    notify_field(index);
}

bool Query::field_modified(int index) const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return false;
    return impl_->assigned.at(static_cast<size_t>(index));
}

// --- navigation -----------------------------------------------------------------------------

bool Query::is_empty() const {
    return impl_->rows.empty();
}
int Query::record_count() const {
    return static_cast<int>(impl_->rows.size());
}
// Counts from 1; 0 means that a row is being inserted or that there is no current row.
int Query::rec_no() const {
    if (state_ == DataSetState::Insert) return 0;
    return impl_->cur + 1;
}

void Query::require_active() const {
    if (!active()) throw core::Error("Cannot perform this operation on a closed dataset");
}

// As in the other moves, check_browse_mode comes first because it may post and so add a row; the
// position is worked out afterwards. If posting fails, the error leaves the cursor where it was.
void Query::first() {
    require_active();
    check_browse_mode();
    bof_ = true;
    if (impl_->rows.empty()) {
        eof_ = true;
        impl_->cur = -1;
    } else {
        eof_ = false;
        impl_->cur = 0;
    }
    scrolled();
}

void Query::last() {
    require_active();
    check_browse_mode();
    eof_ = true;
    if (impl_->rows.empty()) {
        bof_ = true;
        impl_->cur = -1;
    } else {
        bof_ = false;
        impl_->cur = static_cast<int>(impl_->rows.size()) - 1;
    }
    scrolled();
}

void Query::next() {
    require_active();
    check_browse_mode();
    // On the last row the cursor stays and just eof_ is set, without a scroll event. A loop that
    // runs until the end therefore sees the last row before it stops.
    if (impl_->cur + 1 < static_cast<int>(impl_->rows.size())) {
        ++impl_->cur;
        bof_ = eof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    require_active();
    check_browse_mode();
    if (impl_->cur > 0) {
        --impl_->cur;
        bof_ = eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

// Returns the rows actually moved, negative when going back. On row 2 of 3, move_by(5) moves once,
// then the next step sets eof_ without moving, and the result is 1.
int Query::move_by(int distance) {
    int moved = 0;
    while (distance > 0 && !eof_) {
        int before = impl_->cur;
        next();
        if (impl_->cur != before) ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        int before = impl_->cur;
        prior();
        if (impl_->cur != before) --moved;
        ++distance;
    }
    return moved;
}

void Query::set_rec_no(int n) {
    require_active();
    check_browse_mode();
    // A number out of range is ignored without an error, although an edit in progress has been
    // settled by then.
    if (n < 1 || n > record_count()) return;
    impl_->cur = n - 1;
    bof_ = eof_ = false;
    scrolled();
}

namespace {

bool values_match(const Value& v, const Value& key, DataType type, const LocateOptions& o) {
    // Null matches null and nothing else.
    if (v.is_null() || key.is_null()) return v.is_null() && key.is_null();
    try {
        if (is_numeric_type(type)) {
            // Two integers are compared as integers, since codes beyond 2^53 that differ could be
            // equal as doubles.
            if (v.kind() == core::ValueKind::Integer && key.kind() == core::ValueKind::Integer)
                return v.as_int() == key.as_int();
            return v.as_float() == key.as_float();
        }
        if (type == DataType::Date || type == DataType::DateTime || type == DataType::Time)
            return v.as_date_time() == key.as_date_time();
    } catch (const core::ConversionError&) {
        // A key that cannot be read as the field's type, such as letters for a number, is simply
        // no match.
        return false;
    }
    std::string a = v.as_text(), b = key.as_text();
    if (o.case_insensitive) {
        a = core::upper(a);
        b = core::upper(b);
    }
    // The value must begin with the key: "Smithson" matches "Smith" but not the other way round.
    // An empty key matches any text that is not null.
    if (o.partial_key) return a.compare(0, b.size(), b) == 0;
    return a == b;
}

}  // namespace

// Searches from the first row whatever the current position, with field names separated by ';' and
// one key for each. If nothing matches, the cursor stays where it is and no scroll event is sent.
bool Query::locate(std::string_view field_list, const std::vector<Value>& keys,
                   LocateOptions options) {
    require_active();
    check_browse_mode();
    std::vector<Field*> fs;
    for (const auto& n : core::split(field_list, ';'))
        fs.push_back(&field_by_name(core::trim(n)));
    if (fs.size() != keys.size()) throw core::Error("Locate: fields and values differ in number");
    for (size_t r = 0; r < impl_->rows.size(); ++r) {
        const Row& row = impl_->rows[r];
        bool all = true;
        // Stops at the first field that differs, so the remaining columns of that row are not
        // decoded.
        for (size_t k = 0; k < fs.size() && all; ++k) {
            const size_t c = static_cast<size_t>(fs[k]->index());
            const DataType type = fs[k]->data_type();
            Value v = row.values.empty() ? impl_->decode(row.source, c, type)
                                         : Impl::read(row.values[c], type);
            all = values_match(v, keys[k], fs[k]->data_type(), options);
        }
        if (all) {
            impl_->cur = static_cast<int>(r);
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// Holds the row's id instead of its position, so it still finds the row after others have been
// inserted or deleted.
Bookmark Query::bookmark() const {
    const Row* row = current_row_ptr();
    return row ? Bookmark{row->id} : Bookmark{};
}

bool Query::bookmark_valid(const Bookmark& b) const {
    if (!b.valid()) return false;
    for (const auto& r : impl_->rows)
        if (r.id == b.row_id) return true;
    return false;
}

void Query::goto_bookmark(const Bookmark& b) {
    require_active();
    check_browse_mode();
    for (size_t r = 0; r < impl_->rows.size(); ++r)
        if (impl_->rows[r].id == b.row_id) {
            impl_->cur = static_cast<int>(r);
            bof_ = eof_ = false;
            scrolled();
            return;
        }
    throw core::Error("Record not found");
}

// Calls may be nested: sources hear of changes again when the last of them is undone, and then get
// one notice for all that was held back.
void Query::disable_controls() {
    ++disable_count_;
}

void Query::enable_controls() {
    // An enable_controls without its disable_controls is ignored, so the count does not go below
    // zero.
    if (disable_count_ > 0 && --disable_count_ == 0) notify_changed();
}

// --- notifications --------------------------------------------------------------------------

void Query::scrolled() {
    if (!controls_disabled())
        for (DataSource* s : sources_)
            s->notify_scrolled();
    // The handler is called even while controls are disabled; just the data sources are spared.
    if (after_scroll) after_scroll(*this);
}

void Query::notify_changed() {
    if (controls_disabled()) return;
    for (DataSource* s : sources_)
        s->notify_changed();
}

// Unlike scrolling and data changes, a change of state is passed on even while controls are
// disabled.
void Query::notify_state() {
    for (DataSource* s : sources_)
        s->notify_state();
}

void Query::notify_field(int index) {
    if (controls_disabled()) return;
    for (DataSource* s : sources_)
        s->notify_field(fields_.at(static_cast<size_t>(index)).get());
}

void Query::attach_source(DataSource* s) {
    // A source is kept once however often it is attached, so it is not told twice.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Query::detach_source(DataSource* s) {
    std::erase(sources_, s);
}

// --- states ---------------------------------------------------------------------------------

bool Query::modified() const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return false;
    return std::any_of(impl_->assigned.begin(), impl_->assigned.end(), [](bool b) { return b; });
}

void Query::check_browse_mode() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // Sources hand over input they still hold before modified() is asked; otherwise a change typed
    // but not yet stored would be cancelled. An insert in which nothing was assigned is cancelled,
    // so no blank row is left behind.
    for (DataSource* s : sources_)
        s->notify_update_data();
    if (modified())
        post();
    else
        cancel();
}

void Query::edit() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (!active()) throw core::Error("Cannot perform this operation on a closed dataset");
    // With no row to edit, editing starts a new one.
    if (impl_->rows.empty()) {
        insert();
        return;
    }
    const size_t n = fields_.size();
    const Row& row = current_row();
    impl_->buffer.resize(n);
    // The buffer is a copy, so the row stays as it was until post, and cancel has nothing to undo.
    for (size_t c = 0; c < n; ++c)
        impl_->buffer[c] = row.values.empty() ? impl_->held(row.source, c, fields_[c]->data_type())
                                              : row.values[c];
    impl_->assigned.assign(n, false);
    state_ = DataSetState::Edit;
    notify_state();
}

void Query::insert() {
    if (!active()) throw core::Error("Cannot perform this operation on a closed dataset");
    check_browse_mode();
    // The new row will stand before the current one, or first when there is none. The cursor does
    // not move until post, so this place is remembered.
    impl_->insert_pos = impl_->cur < 0 ? 0 : static_cast<size_t>(impl_->cur);
    impl_->buffer.assign(fields_.size(), Value());
    impl_->assigned.assign(fields_.size(), false);
    state_ = DataSetState::Insert;
    notify_state();
    if (after_insert) after_insert(*this);
}

void Query::append() {
    if (!active()) throw core::Error("Cannot perform this operation on a closed dataset");
    check_browse_mode();
    // Taken after check_browse_mode, because posting a pending insert makes the list longer.
    impl_->insert_pos = impl_->rows.size();
    impl_->buffer.assign(fields_.size(), Value());
    impl_->assigned.assign(fields_.size(), false);
    state_ = DataSetState::Insert;
    notify_state();
    if (after_insert) after_insert(*this);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    impl_->buffer.clear();
    impl_->assigned.clear();
    state_ = DataSetState::Browse;
    notify_state();
    notify_changed();
}

// An error anywhere before the state is set back to Browse leaves the edit open with its buffer,
// so the user can correct it and post again.
void Query::post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    for (DataSource* s : sources_)
        s->notify_update_data();
    // Runs before the check of required fields, so the handler can fill in keys or defaults.
    if (before_post) before_post(*this);
    for (const auto& f : fields_)
        if (f->required && impl_->buffer[static_cast<size_t>(f->index())].is_null())
            throw core::Error("Field '" + f->field_name() + "' must have a value");
    const size_t n = fields_.size();
    if (state_ == DataSetState::Edit) {
        Row& row = current_row();
        // The change is made on a copy and put in place at the end: if the database refuses it,
        // the row in the list is unchanged.
        Row next = row;
        if (next.values.empty()) {
            next.values.resize(n);
            for (size_t c = 0; c < n; ++c)
                next.values[c] = impl_->held(row.source, c, fields_[c]->data_type());
        }
        // The original is taken once. A second cached edit of the same row keeps the values from
        // before the first, and an inserted row has none to keep.
        if (next.original.empty() && next.status != UpdateStatus::Inserted)
            next.original = next.values;
        next.values = impl_->buffer;
        if (cached_updates) {
            // A new row edited again stays Inserted, because the database does not have it yet.
            if (next.status != UpdateStatus::Inserted) next.status = UpdateStatus::Modified;
        } else {
            // Without an update object, or with neither database nor session, the change stays in
            // memory. The original is cleared after apply_row, which can still read it during the
            // call.
            if (update_object && (database_ || session_)) apply_row(next, UpdateStatus::Modified);
            next.original.clear();
        }
        row = std::move(next);
    } else {
        Row next;
        next.id = impl_->next_id++;
        next.values = impl_->buffer;
        if (cached_updates) {
            next.status = UpdateStatus::Inserted;
        } else if (update_object && (database_ || session_)) {
            // Applied before the row joins the list, so a refused insert leaves no row behind.
            apply_row(next, UpdateStatus::Inserted);
        }
        // Limits the remembered place to the end of the list, in case there are fewer rows by now.
        const size_t pos = std::min(impl_->insert_pos, impl_->rows.size());
        impl_->rows.insert(impl_->rows.begin() + static_cast<std::ptrdiff_t>(pos), std::move(next));
        impl_->cur = static_cast<int>(pos);
        bof_ = eof_ = false;
    }
    impl_->buffer.clear();
    impl_->assigned.clear();
    state_ = DataSetState::Browse;
    notify_state();
    notify_changed();
    // Called with the state already back to Browse, so the handler may start another edit.
    if (after_post) after_post(*this);
}

void Query::delete_record() {
    if (!active()) throw core::Error("Cannot perform this operation on a closed dataset");
    // A row still being entered is not in the list yet, so deleting it is the same as cancelling.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit) cancel();
    Row& row = current_row();
    if (cached_updates) {
        // A cached insert that is deleted again leaves no trace, since the database never had it.
        // Other rows move to the deleted list with their original values and position, so that the
        // deletion can still be applied.
        if (row.status != UpdateStatus::Inserted) {
            Row gone = row;
            if (gone.values.empty()) {
                gone.values.resize(fields_.size());
                for (size_t c = 0; c < fields_.size(); ++c)
                    gone.values[c] = impl_->held(row.source, c, fields_[c]->data_type());
            }
            if (gone.original.empty()) gone.original = gone.values;
            gone.status = UpdateStatus::Deleted;
            gone.deleted_at = static_cast<size_t>(impl_->cur);
            impl_->deleted.push_back(std::move(gone));
        }
    } else if (update_object && (database_ || session_)) {
        // The database goes first: if it raises an error, the row stays in the list.
        apply_row(row, UpdateStatus::Deleted);
    }
    // The reference row must not be used after this line.
    impl_->rows.erase(impl_->rows.begin() + impl_->cur);
    if (impl_->rows.empty()) {
        impl_->cur = -1;
        bof_ = eof_ = true;
    } else {
        // The cursor now stands on the row that followed. If the last of five rows was deleted it
        // goes from index 4 back to 3.
        impl_->cur = std::min(impl_->cur, static_cast<int>(impl_->rows.size()) - 1);
        bof_ = eof_ = false;
    }
    notify_changed();
    if (after_delete) after_delete(*this);
    scrolled();
}

}  // namespace korva::db
