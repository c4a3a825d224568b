/*
 * Holds statement parameters, turns their values into the text sent to the database, and finds
 * parameter names in Oracle SQL. A value is converted to the parameter's data type when it is
 * stored, or when the type is set later, so that producing the wire text is a matter of formatting
 * by the kind of value held. Decimals given as text are the exception to numeric conversion: they
 * stay text to keep their digits. The parameter list is rebuilt from the names the scanner
 * returns, and a name that is still present keeps its type and value.
 */
#include "platform/db/param.h"

#include <charconv>
#include <cmath>

#include "platform/core/format_settings.h"
#include "platform/core/text.h"

namespace korva::db {

namespace {

bool is_decimal_type(DataType t) {
    return t == DataType::Float || t == DataType::Currency || t == DataType::BCD;
}

// "-12.5", "3", "1.5e-3": the forms a numeric column reads; strtod's "inf" and hex are not.
bool is_number_text(std::string_view t) {
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        size_t exp = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++exp;
        // An exponent mark needs at least one digit after it: "1e" and "1e-" are refused.
        if (exp == 0) return false;
    }
    // Anything left over, such as a second point or a unit, makes the text no number.
    return i == t.size();
}

// A decimal given as text goes to the server as that text: through a double it would lose
// the digits beyond the 15th.
core::Value coerce_param(const core::Value& v, DataType type) {
    // Only text for a decimal type takes the path below; other kinds and types go through the
    // ordinary conversion.
    if (!is_decimal_type(type) || v.kind() != core::ValueKind::Text) return coerce_value(v, type);
    std::string t = core::trim(v.as_text());
    const char dec = core::format_settings().decimal_separator;
    // With ',' as the decimal separator, "12,50" is kept as the text "12.50". A grouped "1,234,5"
    // turns into "1.234.5", fails the check below, and the original value goes to coerce_value
    // instead.
    for (char& c : t)
        if (c == dec) c = '.';
    if (t.empty() || !is_number_text(t)) return coerce_value(v, type);
    return core::Value(std::move(t));
}

}  // namespace

// A null stays null and just takes on the new type.
void Param::set_data_type(DataType type) {
    type_ = type;
    if (!value_.is_null()) value_ = coerce_param(value_, type_);
}

// While the type is Unknown the value is stored as given and the type stays Unknown; a later
// set_data_type converts it.
void Param::set_value(const core::Value& value) {
    value_ = type_ == DataType::Unknown ? value : coerce_param(value, type_);
}

void Param::set_as_string(std::string v) {
    type_ = DataType::String;
    value_ = core::Value(std::move(v));
}
void Param::set_as_integer(int64_t v) {
    type_ = DataType::Integer;
    value_ = core::Value(v);
}
void Param::set_as_small_int(int v) {
    type_ = DataType::SmallInt;
    value_ = core::Value(v);
}
void Param::set_as_float(double v) {
    type_ = DataType::Float;
    value_ = core::Value(v);
}
void Param::set_as_currency(double v) {
    type_ = DataType::Currency;
    value_ = core::Value(v);
}
// The time of day is dropped from the stored value too, not just from the text sent.
void Param::set_as_date(core::DateTime v) {
    type_ = DataType::Date;
    value_ = core::Value(v.date());
}
void Param::set_as_date_time(core::DateTime v) {
    type_ = DataType::DateTime;
    value_ = core::Value(v);
}
void Param::set_as_blob(core::Blob v) {
    type_ = DataType::Blob;
    value_ = core::Value(std::move(v));
}

// Callers need this beside wire_text, which returns the same empty string for a null and for empty
// text. An empty blob counts as null as well.
bool Param::wire_null() const {
    if (value_.is_null()) return true;
    // Oracle has no empty text: an empty string is null.
    if (value_.kind() == core::ValueKind::Text) return value_.as_text().empty();
    if (value_.kind() == core::ValueKind::Blob) return value_.as_blob().bytes.empty();
    return false;
}

std::string Param::wire_text() const {
    using core::ValueKind;
    switch (value_.kind()) {
        case ValueKind::Null:
            return {};
        case ValueKind::Integer:
            return std::to_string(value_.as_int());
        case ValueKind::Float: {
            const double d = value_.as_float();
            if (!std::isfinite(d))
                throw core::Error("Parameter '" + name_ + "': " + core::plain_number(d) +
                                  " is not a number the database can store");
            // A whole double goes exactly; a fraction at the 15 digits a double holds, so
            // that 0.1 + 0.2 stores 0.3.
            if (d == std::floor(d)) {
                // The largest double has 309 digits before the point, so 400 characters hold any
                // whole value with its sign.
                char buf[400];
                auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
                return std::string(buf, r.ptr);
            }
            return core::plain_number(d);
        }
        case ValueKind::DateTime: {
            core::DateTime d = value_.as_date_time();
            // The first ten characters of the ISO form are YYYY-MM-DD, which leaves the time out
            // for a Date parameter.
            if (type_ == DataType::Date) return d.to_iso().substr(0, 10);
            return d.to_iso();
        }
        case ValueKind::Text: {
            // The server's text ends at a NUL byte: the rest would be lost without a word.
            const std::string& t = value_.as_text();
            if (t.find('\0') != std::string::npos)
                throw core::Error("Parameter '" + name_ +
                                  "': text holds a NUL character (byte 0), which text "
                                  "columns cannot store");
            return t;
        }
        case ValueKind::Blob:
            // The bytes go out as they are, zero bytes included, so the length must travel with
            // them.
            return value_.as_blob().bytes;
    }
    return {};
}

// Returns null when there is no such name; the Param stays owned by this list. With duplicate
// names the first one is found.
Param* Params::find_param(std::string_view name) {
    for (auto& p : items_)
        if (core::iequals(p->name(), name)) return p.get();
    return nullptr;
}

const Param* Params::find_param(std::string_view name) const {
    for (auto& p : items_)
        if (core::iequals(p->name(), name)) return p.get();
    return nullptr;
}

Param& Params::param_by_name(std::string_view name) {
    if (Param* p = find_param(name)) return *p;
    throw core::Error("Parameter '" + std::string(name) + "' not found");
}

const Param& Params::param_by_name(std::string_view name) const {
    if (const Param* p = find_param(name)) return *p;
    throw core::Error("Parameter '" + std::string(name) + "' not found");
}

Param& Params::add(std::string name) {
    // Each Param lives in its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    items_.push_back(std::make_unique<Param>(std::move(name)));
    return *items_.back();
}

// Each old Param is moved out as it is matched, which is why the search tests p for null. A kept
// one retains its earlier spelling, and if a name is listed twice the second gets a fresh Param.
// Those left unmatched are destroyed at the end, and pointers to them with them.
void Params::assign_names(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Param>> next;
    next.reserve(names.size());
    for (const auto& n : names) {
        std::unique_ptr<Param> kept;
        for (auto& p : items_)
            if (p && core::iequals(p->name(), n)) {
                kept = std::move(p);
                break;
            }
        if (!kept) kept = std::make_unique<Param>(n);
        next.push_back(std::move(kept));
    }
    items_ = std::move(next);
}

void Params::assign(const Params& other) {
    items_.clear();
    // Each Param is copied into a new object, so later changes to either list do not show in the
    // other.
    for (const auto& p : other.items_)
        items_.push_back(std::make_unique<Param>(*p));
}

namespace {
constexpr auto& ident_char = core::identifier_char;
}  // namespace

// A single pass that jumps over whatever cannot hold a parameter. Each branch moves i forward,
// which is what ends the loop, even on text that is cut short.
std::vector<std::string> scan_param_names(std::string_view sql) {
    std::vector<std::string> names;
    size_t i = 0, n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < n) {
                // A doubled quote belongs to the text: in 'it''s :x' the scan goes on past the
                // pair and :x is not taken as a parameter. Without a closing quote j reaches n and
                // the outer loop ends.
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
        } else if (c == ':') {
            // A colon right after a name character or another colon starts no parameter. In
            // x::date the first colon has no name behind it and the second follows a colon, so
            // neither counts; ":=" fails for want of a name.
            bool after_ident =
                i > 0 && (ident_char(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == ':');
            size_t j = i + 1;
            while (j < n && ident_char(static_cast<unsigned char>(sql[j])))
                ++j;
            if (!after_ident && j > i + 1) {
                std::string name(sql.substr(i + 1, j - i - 1));
                bool seen = false;
                // Names differing in case are one parameter, and the spelling seen first is kept.
                for (const auto& m : names)
                    if (core::iequals(m, name)) seen = true;
                if (!seen) names.push_back(std::move(name));
            }
            i = j > i + 1 ? j : i + 1;
        } else if (ident_char(static_cast<unsigned char>(c))) {
            while (i < n && ident_char(static_cast<unsigned char>(sql[i])))
                ++i;
        } else {
            ++i;
        }
    }
    return names;
}

}  // namespace korva::db
