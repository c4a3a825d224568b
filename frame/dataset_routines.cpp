/*
 * Tells whether a query's current row holds a real edit, and rewrites a query's SQL text in place.
 * Both work directly on the caller's query and keep no state of their own.
 */
#include "frame/dataset_routines.h"

#include "frame/text_routines.h"
#include "platform/db/query.h"

namespace korva::frame {

bool DataSetAlterado(db::Query* query) {
    if (!query || !query->active()) return false;
    db::DataSetState state = query->state();
    // An inserted row is a current row even in an empty dataset.
    if (state != db::DataSetState::Insert && query->is_empty()) return false;
    for (size_t i = 0; i < query->field_count(); ++i) {
        db::Field& f = query->field(i);
        if (f.is_blob()) {
            if (f.modified()) return true;
        } else if (state == db::DataSetState::Edit) {
            // Comparing values instead of a modified flag means that a field changed from 10 to 12
            // and back to 10 does not count as altered.
            if (f.new_value().as_text() != f.old_value().as_text()) return true;
        } else if (state == db::DataSetState::Insert) {
            if (!f.is_null()) return true;
        }
    }
    return false;
}

void SubstituiTextoSQL(db::Query& query, std::string_view old_text, std::string_view new_text) {
    db::SqlLines& sql = query.sql();
    for (size_t i = 0; i < sql.count(); ++i) {
        sql.set(i, SubstituiTexto(sql[i], old_text, new_text));
    }
}

}  // namespace korva::frame
