#pragma once
// A column of a dataset's current row: typed reads and writes, old and new values, display text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/value_as.h"

namespace korva::db {

// Field and parameter data types. The numbers are fixed: routines store a type by its number
// and give it back later.
enum class DataType : int {
    Unknown = 0,
    String = 1,
    SmallInt = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FixedChar = 23,
    LargeInt = 25,
};

const char* data_type_name(DataType type);
bool is_blob_type(DataType type);     // Blob, Memo, Graphic
bool is_numeric_type(DataType type);  // SmallInt ... BCD, LargeInt
// value converted to what a column or parameter of that type holds (text parsed by the
// format settings); Unknown keeps the value as it is.
core::Value coerce_value(const core::Value& value, DataType type);

class Query;

class Field {
public:
    Field(Query& dataset, int index, std::string name, DataType type, int size);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Query& dataset() const { return *dataset_; }
    int index() const { return index_; }
    const std::string& field_name() const { return name_; }
    DataType data_type() const { return type_; }
    int size() const { return size_; }
    bool is_blob() const { return is_blob_type(type_); }

    // Current value: the edit buffer in edit and insert state, the current row otherwise
    // (null when there is no current row).
    core::Value value() const;
    bool is_null() const { return value().is_null(); }
    // The row's value before the changes held in the cache (null for an inserted row).
    core::Value old_value() const;
    // The value being written (what value() gives; kept apart for the callers that ask).
    core::Value new_value() const { return value(); }

    std::string as_string() const;        // null as empty text; numbers in the locale's notation
    int64_t as_integer() const;           // null as 0
    double as_float() const;              // null as 0
    bool as_boolean() const;              // null as false
    core::DateTime as_date_time() const;  // null as 0
    core::Blob as_blob() const;           // null as empty
    // The value as the caller's type: as<int64_t>(), as<std::optional<double>>() ... (a value
    // that does not fit raises; see value_as).
    template <class T>
    T as() const {
        if constexpr (std::is_same_v<T, std::string>) {
            return as_string();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (is_null()) return std::nullopt;
            return as_string();
        } else {
            return value_as<T>(value());
        }
    }
    // The value as the caller's type, or fallback when it is null (no current row included):
    // as<double>(0), as<std::string>("-"). Numbers and text read as as_float and as_string do.
    template <class T>
    T as(T fallback) const {
        if (is_null()) return fallback;
        if constexpr (std::is_same_v<T, double>)
            return as_float();
        else
            return as<T>();
    }
    // Text for showing: the get-text handler's, else display_format applied to numbers and
    // dates.
    std::string display_text() const;

    // Writes need edit or insert state. Values are converted to the field's type.
    void set_value(const core::Value& value);
    void set_as_string(std::string_view text);  // empty text as null (except for String)
    void set_as_integer(int64_t v) { set_value(core::Value(v)); }
    void set_as_float(double v) { set_value(core::Value(v)); }
    void set_as_date_time(core::DateTime v) { set_value(core::Value(v)); }
    void set_as_blob(core::Blob v) { set_value(core::Value(std::move(v))); }
    void clear() { set_value(core::Value()); }

    // Assigned during the current edit or insert (for blobs, the blob modified flag: it stays
    // set when the value is written back as it was).
    bool modified() const;

    // Presentation, read by data-aware controls.
    std::string display_label;   // empty: the field name
    std::string display_format;  // "#,##0.00", "0.000", "dd/mm/yyyy hh:nn" ...
    // Decides the shown text itself (null values included), in place of display_format.
    std::function<std::string(const Field&)> on_get_text;
    int display_width = 0;
    bool visible = true;
    bool read_only = false;
    bool required = false;

    const std::string& label() const { return display_label.empty() ? name_ : display_label; }

private:
    Query* dataset_;
    int index_;
    std::string name_;
    DataType type_;
    int size_;
};

// Numbers formatted by a pattern of '0' '#' ',' '.' and literals, with up to three sections
// separated by ';' (positive, negative, zero), as the module's display formats are written.
std::string format_float(std::string_view pattern, double value);

}  // namespace korva::db
