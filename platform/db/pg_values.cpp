/*
 * Turns PostgreSQL's column types and text output into the module's data types and values. The
 * type oid selects a data type, and that data type then decides how the column's text is parsed,
 * so the two switches have to agree: a type the first does not know becomes a string and is passed
 * through unchanged. Numbers get the most care, because a value that would silently lose digits is
 * either kept as a 64-bit integer or refused. The parsers expect the forms a server writes, not
 * free user input.
 */
#include "platform/db/pg_values.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/format_settings.h"

namespace korva::db {

namespace {

// Type oids of PostgreSQL's built-in types (pg_type.dat).
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// 2^53 = 9007199254740992: up to here a double holds each whole number exactly, and beyond it
// neighbours start to merge.
constexpr int64_t kExactDouble = int64_t{1} << 53;

// Reads at most max digits and moves i past them. It returns -1 when there are none, so callers
// can tell a missing part from a zero; i may already lie past the end.
int digits(std::string_view s, size_t& i, int max) {
    int v = 0, n = 0;
    while (i < s.size() && n < max && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    return n ? v : -1;
}

// Text after the seconds and their fraction, such as a zone offset "+02", is not read: the result
// is the clock time as the server wrote it.
core::DateTime parse_timestamp(std::string_view s) {
    size_t i = 0;
    int y, m, d;
    int a = digits(s, i, 4);
    // Four digits followed by '-' mean the year comes first: "2024-03-05" stops at i == 4.
    // "05-03-2024" stops at i == 2, so the 5 is the day.
    if (i < s.size() && s[i] == '-' && i == 4) {  // ISO: YYYY-MM-DD
        y = a;
        ++i;
        m = digits(s, i, 2);
        ++i;
        d = digits(s, i, 2);
    } else {  // DD/MM/YYYY, DD-MM-YYYY or DD.MM.YYYY
        d = a;
        // Separators are stepped over without being checked. If the text ends early, the next
        // digits call returns -1 and the date is refused below.
        ++i;
        m = digits(s, i, 2);
        ++i;
        y = digits(s, i, 4);
    }
    int hh = 0, mi = 0, ss = 0, ms = 0;
    if (i < s.size() && (s[i] == ' ' || s[i] == 'T')) {
        ++i;
        hh = digits(s, i, 2);
        if (i < s.size() && s[i] == ':') {
            ++i;
            mi = digits(s, i, 2);
        }
        if (i < s.size() && s[i] == ':') {
            ++i;
            ss = digits(s, i, 2);
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            size_t start = i;
            // The fraction is cut to milliseconds and padded on the right: ".5" reads 5 and is
            // multiplied twice to 500, while ".123456" gives 123 and the remaining digits are
            // skipped.
            int frac = digits(s, i, 3);
            int n = static_cast<int>(i - start);
            while (n++ < 3)
                frac *= 10;
            ms = frac < 0 ? 0 : frac;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
        }
    }
    // All three date parts are required, so "infinity" ends up here as an error; missing time
    // parts count as zero.
    if (y < 0 || m < 0 || d < 0) throw core::ConversionError("Invalid date: " + std::string(s));
    return core::DateTime::from_parts(y, m, d, hh < 0 ? 0 : hh, mi < 0 ? 0 : mi, ss < 0 ? 0 : ss,
                                      ms);
}

// Seconds are read whole; a fraction after them is ignored.
core::DateTime parse_time(std::string_view s) {
    size_t i = 0;
    int hh = digits(s, i, 2), mi = 0, ss = 0;
    if (i < s.size() && s[i] == ':') {
        ++i;
        mi = digits(s, i, 2);
    }
    if (i < s.size() && s[i] == ':') {
        ++i;
        ss = digits(s, i, 2);
    }
    return core::DateTime::from_time(hh < 0 ? 0 : hh, mi < 0 ? 0 : mi, ss < 0 ? 0 : ss);
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// A whole number the server wrote (zero decimals allowed: numeric(20,2) writes ".00").
bool whole_text(std::string_view s, std::string_view& digits) {
    // "120.00" gives digits "120" and passes; "120.50" is turned down because of the 5. digits is
    // set even when the answer is false, so it has meaning only after true.
    const size_t point = s.find('.');
    digits = s.substr(0, point);
    if (point != std::string_view::npos && s.find_first_not_of('0', point + 1) != s.npos)
        return false;
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    // A lone "-" or an empty text has no digits and is no number.
    if (digits.size() == first) return false;
    return digits.find_first_not_of("0123456789", first) == std::string_view::npos;
}

// Whole numbers up to 2^53 in size and all fractions come back as doubles, larger whole numbers as
// 64-bit integers where they fit. For example "9007199254740993" stays an integer, since a double
// would turn it into ...992.
core::Value decode_number(std::string_view s) {
    std::string_view digits;
    if (whole_text(s, digits)) {
        // Beyond 2^53 a whole number reads as a 64-bit integer, so that long codes keep
        // every digit; beyond that too only a double that holds it exactly will do.
        int64_t whole = 0;
        auto w = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
        if (w.ec == std::errc() && w.ptr == digits.data() + digits.size()) {
            if (whole > kExactDouble || whole < -kExactDouble) return core::Value(whole);
        } else {
            // Too long for 64 bits: the double is written back out and compared with the digits.
            // 10000000000000000000000 (1e22) survives that and is returned; 12345678901234567891
            // does not and raises an error instead of changing quietly.
            double d = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
            char buf[400];
            auto back = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
            if (r.ec != std::errc() || std::string_view(buf, back.ptr) != digits)
                throw core::ConversionError("Number " + std::string(s) +
                                            " has more digits than a number holds: read it "
                                            "as text");
            return core::Value(d);
        }
    }
    // from_chars reads '.' whatever the C locale is, which matches the server's output.
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        throw core::ConversionError("Number out of range: " + std::string(s));
    if (r.ec != std::errc()) {
        if (s == "NaN") return core::Value();
        return core::Value(std::strtod(std::string(s).c_str(), nullptr));
    }
    return core::Value(v);
}

}  // namespace

DataType data_type_of_pg(unsigned oid) {
    switch (oid) {
        case kBool:
            return DataType::Boolean;
        case kBytea:
            return DataType::Blob;
        case kInt8:
            return DataType::LargeInt;
        case kInt2:
            return DataType::SmallInt;
        case kInt4:
        case kOid:
            return DataType::Integer;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return DataType::Float;
        case kMoney:
            return DataType::Currency;
        case kBpchar:
            return DataType::FixedChar;
        case kDate:
            return DataType::Date;
        case kTime:
            return DataType::Time;
        case kTimestamp:
        case kTimestampTz:
            return DataType::DateTime;
        default:
            return DataType::String;  // text, varchar, varchar2 and anything else
    }
}

int size_of_pg(unsigned oid, int mod) {
    // For char and varchar PostgreSQL's modifier is the declared length plus 4: varchar(30)
    // arrives as 34 and gives 30. Without a declared length it is -1, and the size is 0, meaning
    // no limit known.
    if ((oid == kBpchar || oid == kVarchar) && mod > 4) return mod - 4;
    if (oid == kText || oid == kVarchar) return 0;
    return 0;
}

core::Value decode_pg_text(std::string_view s, DataType type) {
    switch (type) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::Word:
        case DataType::LargeInt: {
            int64_t v = 0;
            std::from_chars(s.data(), s.data() + s.size(), v);
            return core::Value(v);
        }
        case DataType::Float:
        case DataType::BCD:
            return decode_number(s);
        case DataType::Currency: {  // money: "$1,234.50"
            // Currency signs and grouping commas are dropped and '.' is taken as the decimal
            // point. A '-' or an opening parenthesis anywhere makes the amount negative, so both
            // "-$1,234.50" and "($1,234.50)" give -1234.5.
            std::string t;
            bool neg = false;
            for (char c : s) {
                if ((c >= '0' && c <= '9') || c == '.') t += c;
                if (c == '-' || c == '(') neg = true;
            }
            double v = std::strtod(t.c_str(), nullptr);
            return core::Value(neg ? -v : v);
        }
        case DataType::Boolean:
            return core::Value(!s.empty() && (s[0] == 't' || s[0] == 'T'));
        case DataType::Date:
        case DataType::DateTime:
            return core::Value(parse_timestamp(s));
        case DataType::Time:
            return core::Value(parse_time(s));
        case DataType::Blob:
        case DataType::Graphic: {
            std::string bytes;
            // In the hex form each pair of digits is one byte: "\x4142" gives "AB". Text without
            // the \x prefix is taken as the bytes themselves.
            if (s.size() >= 2 && s[0] == '\\' && s[1] == 'x') {
                bytes.reserve((s.size() - 2) / 2);
                for (size_t i = 2; i + 1 < s.size(); i += 2)
                    bytes += static_cast<char>(hex(s[i]) * 16 + hex(s[i + 1]));
            } else {
                bytes.assign(s);
            }
            return core::Value(core::Blob{std::move(bytes)});
        }
        default:
            return core::Value(std::string(s));
    }
}

std::string localized_number(std::string_view number) {
    std::string out(number);
    const char dec = core::format_settings().decimal_separator;
    // Just the point is replaced and no grouping is added: with ',' as separator "1234.5" becomes
    // "1234,5".
    for (char& c : out)
        if (c == '.') c = dec;
    return out;
}

int significant_digits(std::string_view text) {
    int n = 0;
    bool leading = true;
    size_t end = text.size();
    // Trailing zeros are cut only when there is a point, because in "1200" they may carry value.
    // "100.00" is cut to "100." and counts 3; "0.00120" is cut to "0.0012" and counts 2.
    if (text.find('.') != std::string_view::npos)
        while (end > 0 && text[end - 1] == '0')
            --end;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        // The exponent scales the number but adds no digits to it.
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++n;
    }
    return n;
}

}  // namespace korva::db
