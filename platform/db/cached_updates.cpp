// Cached updates: the changes a query collects, written through its update statements.
#include <algorithm>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/oracle/rewrite.h"
#include "platform/db/query.h"
#include "platform/db/query_rows.h"

namespace korva::db {

using core::Value;

// Deleted rows are held in a list of their own, so looking through rows alone would miss them.
bool Query::updates_pending() const {
    if (!impl_->deleted.empty()) return true;
    return std::any_of(impl_->rows.begin(), impl_->rows.end(),
                       [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

// While a new row is being entered the state decides, whatever row is current.
UpdateStatus Query::update_status() const {
    if (state_ == DataSetState::Insert) return UpdateStatus::Inserted;
    const Row* row = current_row_ptr();
    return row ? row->status : UpdateStatus::Unmodified;
}

// An empty statement means that this kind of change is not written: the row is passed over without
// an error.
void Query::apply_row(const Row& row, UpdateStatus status) {
    const SqlLines& lines = status == UpdateStatus::Modified   ? update_object->modify_sql
                            : status == UpdateStatus::Inserted ? update_object->insert_sql
                                                               : update_object->delete_sql;
    if (lines.empty()) return;
    write_row(row, status);
}

namespace {
// Tells whether a field still holds the number that was fetched. Text that does not decode counts
// as different, so the held value is used.
bool same_number(std::string_view text, DataType type, const Value& held) {
    try {
        return decode_pg_text(text, type) == held;
    } catch (const core::ConversionError&) {
        return false;
    }
}
}  // namespace

// A number still as fetched goes back as the text the server sent: through a double a key
// with more digits than it holds would find no row.
Value Query::cell(const Row& row, size_t c, DataType type, const Value* held) const {
    // Picks among three sources: the server's text for a number that is unchanged, the held value
    // for anything else the row holds, and the fetched result when held is null. A 20-digit key
    // thus goes back with all its digits, where a double keeps about 17.
    const bool number = type == DataType::Float || type == DataType::BCD;
    const int col = static_cast<int>(c);
    if (number && row.source >= 0 && !impl_->result.is_null(row.source, col)) {
        const std::string_view text = impl_->result.text(row.source, col);
        if (!held || same_number(text, type, *held)) return Value(std::string(text));
    }
    return held ? *held : impl_->decode(row.source, c, type);
}

// Builds the parameters from the names found in the statement, not from the fields, so a field the
// statement does not mention is not sent.
void Query::write_row(const Row& row, UpdateStatus status) {
    const SqlLines& lines = status == UpdateStatus::Modified   ? update_object->modify_sql
                            : status == UpdateStatus::Inserted ? update_object->insert_sql
                                                               : update_object->delete_sql;
    const std::string text = lines.text();
    Params ps;
    for (const auto& pname : scan_param_names(text)) {
        // OLD_ID reads the field ID as it was before the change, and ID reads it as it is now. The
        // prefix is matched without regard to case.
        const bool old = core::istarts_with(pname, "OLD_");
        std::string fname = old ? pname.substr(4) : pname;
        Field* f = find_field(fname);
        if (!f) {
            std::string who = name.empty() ? std::string() : name + ": ";
            throw core::Error(who + "Field '" + fname + "' not found");
        }
        const size_t c = static_cast<size_t>(f->index());
        const Value* held = nullptr;
        if (old)
            held = !row.original.empty() ? &row.original[c]
                   : !row.values.empty() ? &row.values[c]
                                         : nullptr;
        else
            held = !row.values.empty() ? &row.values[c] : nullptr;
        Value v;
        // An inserted row has no earlier values, so its OLD_ parameters stay null.
        if (!old || status != UpdateStatus::Inserted) v = cell(row, c, f->data_type(), held);
        Param& p = ps.add(pname);
        DataType t = f->data_type();
        if (t == DataType::FixedChar || t == DataType::Memo) t = DataType::String;
        if (t == DataType::Graphic) t = DataType::Blob;
        p.set_data_type(t);
        p.set_value(v);
    }
    Connection& conn = database().connection();
    const oracle::Rewritten& rw = conn.rewriter().rewrite(text);
    // A block is exempt from the row count check below, since its count does not tell whether it
    // found the row.
    Result r = conn.execute(rw, ps);
    // A row that the statement did not find was changed or removed by someone else.
    if (!rw.is_block && r.affected_rows() == 0) throw core::Error("Update failed");
}

// Posts an open edit first, so that the row being typed is written too. The rows keep their status
// afterwards: they stay pending until commit_updates, so a failed attempt can be repeated.
void Query::apply_updates() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    if (!updates_pending()) return;
    if (!update_object) throw core::Error("No update object: cannot apply the cached updates");
    auto apply_all = [this] {
        // Deletions go first, so that a new or changed row can take over a unique key that a
        // deleted row held.
        for (const Row& r : impl_->deleted)
            apply_row(r, UpdateStatus::Deleted);
        for (const Row& r : impl_->rows)
            if (r.status != UpdateStatus::Unmodified) apply_row(r, r.status);
    };
    Database& db = database();
    // Inside the caller's transaction nothing is committed here; after an error, what was already
    // written is the caller's to roll back.
    if (db.in_transaction()) {
        apply_all();
        return;
    }
    // Without the caller's transaction the rows go in one of their own: all or none.
    Transaction tx(db);
    apply_all();
    tx.commit();
}

// Writes nothing to the database: it only forgets that the rows were changed. Called before
// apply_updates it would drop the pending changes while still showing them.
void Query::commit_updates() {
    impl_->deleted.clear();
    for (Row& r : impl_->rows) {
        r.status = UpdateStatus::Unmodified;
        r.original.clear();
    }
}

void Query::cancel_updates() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    // The current row is remembered by id, as its position shifts when inserted rows go and
    // deleted ones return.
    const uint64_t cur_id = current_row_ptr() ? current_row_ptr()->id : 0;
    std::vector<Row> kept;
    for (Row& r : impl_->rows) {
        if (r.status == UpdateStatus::Inserted) continue;
        if (r.status == UpdateStatus::Modified) {
            // original is cleared after the copy because write_row takes a filled one as the
            // values before a change.
            r.values = r.original;
            r.original.clear();
            r.status = UpdateStatus::Unmodified;
        }
        kept.push_back(std::move(r));
    }
    // Deleted rows come back where they were, the latest deletion last.
    for (auto it = impl_->deleted.rbegin(); it != impl_->deleted.rend(); ++it) {
        Row r = std::move(*it);
        r.values = r.original;
        r.original.clear();
        r.status = UpdateStatus::Unmodified;
        // The list is walked from its back, undoing the last removal first. With A, B, C and the
        // entries B at 1, then C at 1, C returns to give A, C, and then B gives A, B, C. The
        // position is capped because inserted rows are gone and the list may be shorter.
        size_t pos = std::min(r.deleted_at, kept.size());
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(pos), std::move(r));
    }
    impl_->deleted.clear();
    impl_->rows = std::move(kept);
    impl_->cur = -1;
    for (size_t i = 0; i < impl_->rows.size(); ++i)
        if (impl_->rows[i].id == cur_id) impl_->cur = static_cast<int>(i);
    // If the current row was an inserted one its id is no longer found, and the first row becomes
    // current.
    if (impl_->cur < 0 && !impl_->rows.empty()) impl_->cur = 0;
    // With no rows left cur stays -1, and both ends are reported at once.
    bof_ = impl_->cur <= 0;
    eof_ = impl_->rows.empty();
    notify_changed();
}

}  // namespace korva::db
