/*
 * Reads a stored value as the type the caller asks for. Each conversion switches on the kind held,
 * converts where a reading exists and otherwise raises ConversionError, with the offending text
 * quoted when a text or number was at fault. Text input is trimmed and must be used up whole, so a
 * number followed by other characters is refused. Decimal separators follow the format settings in
 * both directions, while plain_number keeps to the point.
 */
#include "platform/core/value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/format_settings.h"
#include "platform/core/text.h"

namespace korva::core {
namespace {

// Being noreturn, it lets a case end with this call without falling into the next one.
[[noreturn]] void not_a(std::string_view what, const std::string& text) {
    throw ConversionError("'" + text + "' não é um valor " + std::string(what) + " válido");
}

// Accepts both "." and the configured decimal separator, as text typed by users carries either.
bool parse_double(const std::string& raw, double& out) {
    std::string s = trim(raw);
    if (s.empty()) return false;
    char dec = format_settings().decimal_separator;
    // With a comma configured, "1,5" becomes "1.5". "1.234,5" becomes "1.234.5", where strtod
    // stops at the second point, so a text with thousands separators is refused.
    for (char& c : s)
        if (c == dec) c = '.';
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // errno catches overflow, the end pointer catches leftover characters, and isfinite refuses
    // "inf" and "nan", which strtod accepts.
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

int64_t Value::as_int() const {
    switch (kind()) {
        case ValueKind::Integer:
            return std::get<int64_t>(v_);
        case ValueKind::Float: {
            double d = std::get<double>(v_);
            // The limit lies just under the largest int64_t, about 9.22e18; beyond that range
            // llround has no defined result.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) not_a("inteiro", plain_number(d));
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            return static_cast<int64_t>(std::llround(d));
        }
        case ValueKind::DateTime:
            // Unlike a float, a date-time loses its fraction: 1.75 gives 1.
            return static_cast<int64_t>(std::get<DateTime>(v_).value());
        case ValueKind::Text: {
            const std::string& t = std::get<std::string>(v_);
            std::string s = trim(t);
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(s.c_str(), &end, 10);
            // "12.0" is refused because strtoll stops at the point, and a number too large for the
            // type because errno is set. The error quotes the text as it was before trimming.
            if (!s.empty() && errno == 0 && end == s.c_str() + s.size()) return v;
            not_a("inteiro", t);
        }
        case ValueKind::Null:
            throw ConversionError("Valor nulo não pode ser lido como inteiro");
        case ValueKind::Blob:
            throw ConversionError("Blob não pode ser lido como inteiro");
    }
    return 0;
}

double Value::as_float() const {
    switch (kind()) {
        case ValueKind::Integer:
            return static_cast<double>(std::get<int64_t>(v_));
        case ValueKind::Float:
            return std::get<double>(v_);
        case ValueKind::DateTime:
            return std::get<DateTime>(v_).value();
        case ValueKind::Text: {
            const std::string& t = std::get<std::string>(v_);
            double d;
            if (parse_double(t, d)) return d;
            not_a("numérico", t);
        }
        case ValueKind::Null:
            throw ConversionError("Valor nulo não pode ser lido como número");
        case ValueKind::Blob:
            throw ConversionError("Blob não pode ser lido como número");
    }
    return 0;
}

// Text is matched without regard to case or outer blanks, so " s " reads as true; other words are
// errors, not false. Null, date-time and blob values end in the default case.
bool Value::as_bool() const {
    switch (kind()) {
        case ValueKind::Integer:
            return std::get<int64_t>(v_) != 0;
        case ValueKind::Float:
            return std::get<double>(v_) != 0.0;
        case ValueKind::Text: {
            std::string s = upper(trim(std::get<std::string>(v_)));
            if (s == "TRUE" || s == "T" || s == "S" || s == "1") return true;
            if (s == "FALSE" || s == "F" || s == "N" || s == "0") return false;
            not_a("lógico", std::get<std::string>(v_));
        }
        default:
            throw ConversionError("Valor não pode ser lido como lógico");
    }
}

DateTime Value::as_date_time() const {
    switch (kind()) {
        case ValueKind::DateTime:
            return std::get<DateTime>(v_);
        case ValueKind::Integer:
            return DateTime(static_cast<double>(std::get<int64_t>(v_)));
        case ValueKind::Float:
            return DateTime(std::get<double>(v_));
        case ValueKind::Text:
            return DateTime::parse(std::get<std::string>(v_));
        case ValueKind::Null:
            throw ConversionError("Valor nulo não pode ser lido como data");
        case ValueKind::Blob:
            throw ConversionError("Blob não pode ser lido como data");
    }
    return {};
}

// Raises no error of its own for any kind: null gives empty text and a blob its bytes unchanged. A
// float gets the configured separator, which as_float accepts back.
std::string Value::as_text() const {
    switch (kind()) {
        case ValueKind::Null:
            return {};
        case ValueKind::Integer:
            return std::to_string(std::get<int64_t>(v_));
        case ValueKind::Float: {
            std::string s = plain_number(std::get<double>(v_));
            char dec = format_settings().decimal_separator;
            if (dec != '.')
                for (char& c : s)
                    if (c == '.') c = dec;
            return s;
        }
        case ValueKind::DateTime:
            return std::get<DateTime>(v_).to_date_time_string();
        case ValueKind::Text:
            return std::get<std::string>(v_);
        case ValueKind::Blob:
            return std::get<Blob>(v_).bytes;
    }
    return {};
}

const Blob& Value::as_blob() const {
    if (kind() != ValueKind::Blob) throw ConversionError("Valor não é um blob");
    return std::get<Blob>(v_);
}

std::string plain_number(double v) {
    // Negative zero also compares equal to 0, so it does not print as "-0".
    if (v == 0) return "0";
    char buf[64];
    // 15 significant digits: what a double holds exactly, as the original's FloatToStr.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // %g turns to exponents for very large and very small numbers. 1e15 prints as "1e+15", is
    // printed again with 15 decimals and, once the zeros are stripped, ends as "1000000000000000".
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.15f", v);
        s = buf;
    }
    // Zeros are stripped only after a point; without this check 100 would become 1.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace korva::core
