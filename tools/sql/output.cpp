/*
 * Rewrites a value's text according to its column type: numbers lose exponents and trailing
 * fraction zeros, dates and timestamps take one fixed layout, and everything else passes
 * unchanged.
 */
#include "tools/sql/output.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace korva::tools {

namespace {

// Type oids of PostgreSQL's built-in types.
constexpr unsigned kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
                   kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

std::string plain_number(std::string_view text) {
    std::string s(text);
    if (s.find_first_of("eE") != std::string::npos) {
        double v = std::strtod(s.c_str(), nullptr);
        // Large enough for any finite double in fixed notation, which needs at most some 330
        // characters.
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        s.assign(buf, res.ptr);
    }
    // Only text with a point is trimmed: "1.500" becomes "1.5" and "2.00" becomes "2", while "100"
    // keeps its zeros.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string plain_date(std::string_view text) {
    // In ISO style, 19 characters reach the seconds, dropping fraction and offset; a bare
    // 10-character date gains midnight.
    std::string s(text.substr(0, 19));
    if (s.size() == 10) s += " 00:00:00";
    return s;
}

}  // namespace

std::string format_field(unsigned type_oid, std::string_view text) {
    switch (type_oid) {
        case kInt8:
        case kInt2:
        case kInt4:
        case kOid:
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return plain_number(text);
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return plain_date(text);
        default:
            return std::string(text);
    }
}

}  // namespace korva::tools
