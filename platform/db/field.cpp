/*
 * Reads a column of a dataset's current row as typed values or text, and writes typed values back.
 * A Field keeps no value of its own: reads go to its dataset by index, and writes pass through
 * coerce_value before the dataset receives them. as_string, as_integer and as_float first ask the
 * dataset for the fetched text and fall back to value(). display_text picks a handler, plain text,
 * a date pattern or format_float, which splits a number pattern into sections and hands one to
 * format_section.
 */
#include "platform/db/field.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "platform/db/pg_values.h"
#include "platform/db/query.h"

namespace korva::db {

// A DataType rebuilt from a stored number may match no case; it then leaves the switch and gets
// "Unknown" from the last line.
const char* data_type_name(DataType type) {
    switch (type) {
        case DataType::Unknown:
            return "Unknown";
        case DataType::String:
            return "String";
        case DataType::SmallInt:
            return "SmallInt";
        case DataType::Integer:
            return "Integer";
        case DataType::Word:
            return "Word";
        case DataType::Boolean:
            return "Boolean";
        case DataType::Float:
            return "Float";
        case DataType::Currency:
            return "Currency";
        case DataType::BCD:
            return "BCD";
        case DataType::Date:
            return "Date";
        case DataType::Time:
            return "Time";
        case DataType::DateTime:
            return "DateTime";
        case DataType::Blob:
            return "Blob";
        case DataType::Memo:
            return "Memo";
        case DataType::Graphic:
            return "Graphic";
        case DataType::FixedChar:
            return "FixedChar";
        case DataType::LargeInt:
            return "LargeInt";
    }
    return "Unknown";
}

bool is_blob_type(DataType t) {
    return t == DataType::Blob || t == DataType::Memo || t == DataType::Graphic;
}

bool is_numeric_type(DataType t) {
    switch (t) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::Word:
        case DataType::Float:
        case DataType::Currency:
        case DataType::BCD:
        case DataType::LargeInt:
            return true;
        default:
            return false;
    }
}

// Field::set_value runs its input through here. Null comes back untouched, so the cases below can
// assume a real value, and blank text becomes null for numbers and dates instead of reaching a
// conversion.
core::Value coerce_value(const core::Value& v, DataType type) {
    using core::Value;
    using core::ValueKind;
    if (v.is_null()) return v;
    switch (type) {
        case DataType::Unknown:
            return v;
        case DataType::String:
        case DataType::FixedChar:
        case DataType::Memo:
            return Value(v.as_text());
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::Word:
        case DataType::LargeInt:
            if (v.kind() == ValueKind::Text && core::trim(v.as_text()).empty()) return Value();
            return Value(v.as_int());
        case DataType::Boolean:
            return Value(v.as_bool());
        case DataType::Float:
        case DataType::Currency:
        case DataType::BCD: {
            // Whole numbers stay whole: a double would round an 18-digit code.
            if (v.kind() == ValueKind::Integer) return v;
            // Text is tried as a whole number first. "9007199254740993" (2^53 + 1) parses to its
            // end and exceeds exact, so it stays an integer; "12.5" stops at the point and "42" is
            // small enough for a double, so both go on to as_float.
            if (v.kind() == ValueKind::Text) {
                const std::string t = core::trim(v.as_text());
                if (t.empty()) return Value();
                int64_t whole = 0;
                auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
                constexpr int64_t exact = int64_t{1} << 53;
                if (ec == std::errc() && end == t.data() + t.size() &&
                    (whole > exact || whole < -exact))
                    return Value(whole);
            }
            return Value(v.as_float());
        }
        case DataType::Date:
            if (v.kind() == ValueKind::Text && core::trim(v.as_text()).empty()) return Value();
            return Value(v.as_date_time().date());
        case DataType::Time:
        case DataType::DateTime:
            if (v.kind() == ValueKind::Text && core::trim(v.as_text()).empty()) return Value();
            return Value(v.as_date_time());
        case DataType::Blob:
        case DataType::Graphic:
            if (v.kind() == ValueKind::Blob) return v;
            return Value(core::Blob{v.as_text()});
    }
    return v;
}

// The dataset's address is kept without ownership, so the dataset must outlive the Field and stay
// at the same address.
Field::Field(Query& dataset, int index, std::string name, DataType type, int size)
    : dataset_(&dataset), index_(index), name_(std::move(name)), type_(type), size_(size) {}

core::Value Field::value() const {
    return dataset_->field_value(index_);
}
core::Value Field::old_value() const {
    return dataset_->field_old_value(index_);
}

namespace {
bool is_text_type(DataType t) {
    return t == DataType::String || t == DataType::FixedChar || t == DataType::Memo;
}
bool is_integer_type(DataType t) {
    return t == DataType::SmallInt || t == DataType::Integer || t == DataType::Word ||
           t == DataType::LargeInt;
}
}  // namespace

// Three routes, tried in order: raw text for text columns, raw digits for long numbers, the
// decoded value for the rest. fetched_text reports null apart from its return value, so true may
// still mean null.
std::string Field::as_string() const {
    std::string_view text;
    bool null = false;
    if (is_text_type(type_) && dataset_->fetched_text(index_, text, null))
        return null ? std::string() : std::string(text);
    // A number with more digits than a double keeps comes as the server wrote it.
    if ((type_ == DataType::Float || type_ == DataType::BCD) &&
        dataset_->fetched_text(index_, text, null) && !null && significant_digits(text) > 15)
        return localized_number(text);
    core::Value v = value();
    if (v.kind() == core::ValueKind::DateTime && type_ == DataType::Date)
        return v.as_date_time().to_date_string();
    return v.as_text();
}

// Integer columns are parsed straight from the fetched text, without building a Value; v starts at
// 0, which is the result for a null.
int64_t Field::as_integer() const {
    std::string_view text;
    bool null = false;
    if (is_integer_type(type_) && dataset_->fetched_text(index_, text, null)) {
        int64_t v = 0;
        if (!null) std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    core::Value v = value();
    return v.is_null() ? 0 : v.as_int();
}

// Float text goes through decode_pg_text so that NaN can come back as null. Integer columns parse
// directly, and text that from_chars rejects takes the value() route. Currency and BCD use value()
// at the end.
double Field::as_float() const {
    std::string_view text;
    bool null = false;
    if (type_ == DataType::Float && dataset_->fetched_text(index_, text, null)) {
        const core::Value v = null ? core::Value() : decode_pg_text(text, type_);
        return v.is_null() ? 0.0 : v.as_float();  // NaN reads as null
    }
    if (is_integer_type(type_) && dataset_->fetched_text(index_, text, null)) {
        double v = 0;
        if (!null && std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc())
            return value().as_float();
        return v;
    }
    core::Value v = value();
    return v.is_null() ? 0.0 : v.as_float();
}

bool Field::as_boolean() const {
    core::Value v = value();
    return v.is_null() ? false : v.as_bool();
}

core::DateTime Field::as_date_time() const {
    core::Value v = value();
    return v.is_null() ? core::DateTime() : v.as_date_time();
}

core::Blob Field::as_blob() const {
    core::Value v = value();
    if (v.is_null()) return {};
    if (v.kind() == core::ValueKind::Blob) return v.as_blob();
    return core::Blob{v.as_text()};
}

std::string Field::display_text() const {
    if (on_get_text) return on_get_text(*this);
    // Without a format it is the text, which keeps every digit a number cannot.
    if (display_format.empty()) return as_string();
    core::Value v = value();
    // A null under a format shows as empty text, not as a formatted zero: with "0.00" a null
    // number gives "", while 0 gives "0.00" where '.' is the decimal separator.
    if (v.is_null()) return {};
    if (!display_format.empty()) {
        if (is_numeric_type(type_)) return format_float(display_format, v.as_float());
        if (type_ == DataType::Date || type_ == DataType::DateTime || type_ == DataType::Time)
            return v.as_date_time().format(display_format);
    }
    return as_string();
}

void Field::set_value(const core::Value& v) {
    dataset_->set_field_value(index_, coerce_value(v, type_));
}

void Field::set_as_string(std::string_view text) {
    if (type_ == DataType::String || type_ == DataType::FixedChar || type_ == DataType::Memo) {
        set_value(core::Value(std::string(text)));
        return;
    }
    // coerce_value turns blank text into null for numbers and dates but not for Boolean, Blob,
    // Graphic or Unknown, so this test covers those too.
    if (core::trim(text).empty()) {
        set_value(core::Value());
        return;
    }
    set_value(core::Value(std::string(text)));
}

bool Field::modified() const {
    return dataset_->field_modified(index_);
}

namespace {

// One section of a number pattern applied to a non-negative value.
std::string format_section(std::string_view pat, double v) {
    // Find the digit placeholders: integer part, decimals, thousands.
    int first_digit = -1, last_digit = -1, point = -1;
    bool thousands = false;
    bool in_quote = false;
    char quote = 0;
    for (int i = 0; i < static_cast<int>(pat.size()); ++i) {
        char c = pat[i];
        if (in_quote) {
            if (c == quote) in_quote = false;
            continue;
        }
        if (c == '"' || c == '\'') {
            in_quote = true;
            quote = c;
        } else if (c == '0' || c == '#') {
            if (first_digit < 0) first_digit = i;
            last_digit = i;
        } else if (c == '.' && point < 0) {
            point = i;
        } else if (c == ',') {
            thousands = true;
        }
    }
    // The value plays no part here: the section "'none'" gives none, and an empty section gives
    // empty text.
    if (first_digit < 0) {  // only literals
        std::string out;
        for (char c : pat)
            if (c != '"' && c != '\'') out += c;
        return out;
    }
    // min_int and min_dec count the digits that must appear, max_dec the decimals to round to.
    // min_dec follows the last '0': "#,##0.0#" gives min_int 1, min_dec 1 and max_dec 2, while
    // "0.#0" gives min_dec 2.
    int min_int = 0, min_dec = 0, max_dec = 0;
    for (int i = first_digit; i <= last_digit; ++i) {
        char c = pat[i];
        if (point >= 0 && i > point) {
            if (c == '0') {
                ++max_dec;
                min_dec = max_dec;
            } else if (c == '#') {
                ++max_dec;
            }
        } else if (c == '0') {
            ++min_int;
        }
    }
    // Halves round away from zero; the small nudge absorbs binary noise (1.005 is 1.00499...).
    long double scale = std::pow(10.0L, max_dec);
    // Adding 0.5 and flooring rounds halves up, which is away from zero because the caller strips
    // the sign. For 1.005 and two decimals, 100.4999... + 0.5 + 1e-9 passes 101, so the result is
    // 1.01.
    long double scaled = std::floor(static_cast<long double>(v) * scale + 0.5L + 1e-9L);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*Lf", max_dec, scaled / scale);
    std::string num = buf;
    std::string ip = num, dp;
    if (auto p = num.find('.'); p != std::string::npos) {
        ip = num.substr(0, p);
        dp = num.substr(p + 1);
    }
    // Optional decimals vanish when zero: with "0.0#", 2.50 becomes 2.5 and 2.00 stops at 2.0.
    while (static_cast<int>(dp.size()) > min_dec && dp.back() == '0')
        dp.pop_back();
    // A pattern without a '0' before the point drops a lone zero, so "#.##" shows 0.5 as ".5" and
    // 0 as empty text.
    if (ip == "0" && min_int == 0) ip.clear();
    // Padding comes before grouping so that added zeros are grouped too: "0,000" turns 7 into
    // 0007, then into 0,007 when the separator is ','.
    while (static_cast<int>(ip.size()) < min_int)
        ip.insert(ip.begin(), '0');
    const auto& fs = core::format_settings();
    if (thousands && fs.thousand_separator) {
        std::string g;
        int count = 0;
        for (int i = static_cast<int>(ip.size()) - 1; i >= 0; --i) {
            g.insert(g.begin(), ip[i]);
            if (++count % 3 == 0 && i > 0) g.insert(g.begin(), fs.thousand_separator);
        }
        ip = g;
    }
    std::string number = ip;
    if (!dp.empty()) number += fs.decimal_separator + dp;
    // Literals before the first and after the last placeholder stay around the number.
    // An unquoted ',' there only asks for thousands separators, as in "Total:,0".
    std::string out;
    char open_quote = 0;
    // Quote marks are dropped while the text inside them is copied whole, commas included: the
    // pattern 'x 0.00 "a,b"' shows 2.5 as 'x 2.50 a,b'.
    auto literal = [&](char c) {
        if (open_quote) {
            if (c == open_quote)
                open_quote = 0;
            else
                out += c;
        } else if (c == '"' || c == '\'') {
            open_quote = c;
        } else if (c != ',') {
            out += c;
        }
    };
    for (int i = 0; i < first_digit; ++i)
        literal(pat[i]);
    out += number;
    open_quote = 0;
    for (int i = last_digit + 1; i < static_cast<int>(pat.size()); ++i)
        literal(pat[i]);
    return out;
}

}  // namespace

// Splits on ';' outside quotes, and an empty second or third section counts as absent. With
// "0.00;(0.00);-", 2.5 gives 2.50, -2.5 gives (2.50) and 0 gives -. With "0.00;;-", -2.5 falls
// back to the first section and gives -2.50.
std::string format_float(std::string_view pattern, double value) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    bool in_quote = false;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (in_quote) {
            if (c == quote) in_quote = false;
        } else if (c == '"' || c == '\'') {
            in_quote = true;
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // The remainder is added unconditionally, so sections[0] exists even for an empty pattern.
    sections.push_back(pattern.substr(start));
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return format_section(sections[2], 0);
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return format_section(sections[1], -value);
    std::string s = format_section(sections[0], std::fabs(value));
    if (value < 0) {
        // No minus for a value that rounds to zero.
        bool nonzero = false;
        for (char c : s)
            if (c >= '1' && c <= '9') nonzero = true;
        // The sign goes before leading literals as well: "x 0" shows -5 as "-x 5", while -0.001
        // under "0.00" stays "0.00".
        if (nonzero) s.insert(s.begin(), '-');
    }
    return s;
}

}  // namespace korva::db
