#pragma once
// What a query holds inside: its rows as fetched and as changed, the cache of deleted rows and
// the edit buffer. Shared by the query's own files only.
#include <cstdint>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/pg_values.h"
#include "platform/db/query.h"

namespace korva::db {

struct Query::Row {
    uint64_t id = 0;
    int source = -1;                  // row of the fetched result; -1 for rows made here
    std::vector<core::Value> values;  // empty: read from the result
    std::vector<core::Value>
        original;  // the row before the cached changes; empty: as values/source
    UpdateStatus status = UpdateStatus::Unmodified;
    size_t deleted_at = 0;  // position it had when deleted
};

struct Query::Impl {
    Result result;
    std::vector<Row> rows;
    std::vector<Row> deleted;
    int cur = -1;
    std::vector<core::Value> buffer;  // edit or insert buffer
    std::vector<bool> assigned;
    size_t insert_pos = 0;
    uint64_t next_id = 1;

    core::Value decode(int source, size_t col, DataType type) const {
        if (source < 0 || result.is_null(source, static_cast<int>(col))) return core::Value();
        return decode_pg_text(result.text(source, static_cast<int>(col)), type);
    }
    // As decode, but a number no exact form holds stays the text the server sent (a number
    // field holds no text otherwise), so that its row can still be edited and written back.
    core::Value held(int source, size_t col, DataType type) const {
        try {
            return decode(source, col, type);
        } catch (const core::ConversionError&) {
            if (type != DataType::Float && type != DataType::BCD) throw;
            return core::Value(std::string(result.text(source, static_cast<int>(col))));
        }
    }
    static bool kept_as_text(const core::Value& v, DataType type) {
        return (type == DataType::Float || type == DataType::BCD) &&
               v.kind() == core::ValueKind::Text;
    }
    // A held value as the field reads it: a number kept as text raises as the fetched one.
    static core::Value read(const core::Value& v, DataType type) {
        return kept_as_text(v, type) ? decode_pg_text(v.as_text(), type) : v;
    }
};

}  // namespace korva::db
