#pragma once
// Statement parameters: by name (without regard to case) or by position, each with a data type
// set before its value.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/value.h"
#include "platform/db/field.h"

namespace korva::db {

class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    // As first written in the statement (without the colon).
    const std::string& name() const { return name_; }
    DataType data_type() const { return type_; }
    // Converts a value already held.
    void set_data_type(DataType type);

    const core::Value& value() const { return value_; }
    bool is_null() const { return value_.is_null(); }
    // Converted to the data type when one is set; otherwise the type follows the value.
    void set_value(const core::Value& value);
    void clear() { value_ = core::Value(); }

    // Each sets the data type and the value, as the original's typed setters.
    void set_as_string(std::string v);
    void set_as_integer(int64_t v);
    void set_as_small_int(int v);
    void set_as_float(double v);
    void set_as_currency(double v);
    void set_as_date(core::DateTime v);
    void set_as_date_time(core::DateTime v);
    void set_as_blob(core::Blob v);

    std::string as_string() const { return value_.as_text(); }
    int64_t as_integer() const { return value_.is_null() ? 0 : value_.as_int(); }
    double as_float() const { return value_.is_null() ? 0.0 : value_.as_float(); }

    // The text sent to the database: untyped, PostgreSQL reads it by its place. Numbers use
    // '.', dates ISO form; null (and empty text) send null.
    bool wire_null() const;
    std::string wire_text() const;

private:
    std::string name_;
    DataType type_ = DataType::Unknown;
    core::Value value_;
};

class Params {
public:
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    Param& operator[](size_t i) { return *items_.at(i); }
    const Param& operator[](size_t i) const { return *items_.at(i); }
    // Raises "Parameter 'NAME' not found" when there is none.
    Param& param_by_name(std::string_view name);
    const Param& param_by_name(std::string_view name) const;
    Param* find_param(std::string_view name);
    const Param* find_param(std::string_view name) const;

    Param& add(std::string name);
    void clear() { items_.clear(); }
    // Replaces the list with these names, keeping type and value of the names already there.
    void assign_names(const std::vector<std::string>& names);
    // Copies names, types and values.
    void assign(const Params& other);

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<Param>> items_;
};

// Names of the ":name" and ":1" parameters of an Oracle statement, in order of first
// appearance, one per name (compared without regard to case). Literals, quoted names and
// comments are skipped; ":=" is not a parameter.
std::vector<std::string> scan_param_names(std::string_view sql);

}  // namespace korva::db
