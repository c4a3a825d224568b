/*
 * Folds case, trims, splits and replaces text, checks names and converts between UTF-8, code
 * points and Latin-1. The functions keep no state and return new strings, except append_utf8,
 * which adds to the caller's, and utf8_decode, which moves the caller's index. Positions in a view
 * are bytes unless a utf8_ function takes a character index. Malformed input is not refused:
 * folding copies it as it is, and decoding gives U+FFFD and goes on.
 */
#include "platform/core/text.h"

namespace korva::core {
namespace {

// NUL counts as blank, so trimming also strips zero bytes left at the ends of a text.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// Maps one code point to the other case within ASCII and Latin-1.
unsigned to_case(unsigned cp, bool up) {
    if (up) {
        if (cp >= 'a' && cp <= 'z') return cp - 32;
        // 0xF7 is the division sign in the middle of the letters, as 0xD7 is the multiplication
        // sign below. 0xFF is left out because its upper case lies outside Latin-1.
        if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    } else {
        if (cp >= 'A' && cp <= 'Z') return cp + 32;
        if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    }
    return cp;
}

// The result has as many bytes as the input, since both cases of a letter here take the same
// number of bytes; iequals relies on this.
std::string change_case(std::string_view s, bool up) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(to_case(c, up));
        } else if (c >= 0xC2 && c <= 0xC3 && i + 1 < s.size() &&
                   (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            // Only a well-formed Latin-1 letter folds: a stray lead byte (Latin-1 text, a
            // character cut in half) leaves the next byte alone.
            unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            // For é, bytes C3 A9, cp is 0xE9; upper case makes it 0xC9, written back as C3 89.
            cp = to_case(cp, up);
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string trim_left(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && blank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) {
    return trim_left(trim_right(s));
}
std::string upper(std::string_view s) {
    return change_case(s, true);
}
std::string lower(std::string_view s) {
    return change_case(s, false);
}

// Folding keeps the byte length, so texts of different sizes are unequal without folding either.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

bool istarts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

// An empty search text would match at each position without moving on, so the text comes back
// unchanged. The search goes on after the match in the source and does not look at what was put
// in: "aaa" with "aa" made "a" gives "aa".
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t j = s.find(from, i);
        if (j == std::string_view::npos) break;
        out.append(s.substr(i, j - i));
        out.append(to);
        i = j + from.size();
    }
    out.append(s.substr(i));
    return out;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool identifier_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool identifier_char(unsigned char c) {
    return identifier_start(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

bool is_identifier(std::string_view s) {
    if (s.empty() || !identifier_start(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!identifier_char(static_cast<unsigned char>(c))) return false;
    return true;
}

// There is one part more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t i = 0;
    for (;;) {
        size_t j = s.find(sep, i);
        if (j == std::string_view::npos) {
            parts.emplace_back(s.substr(i));
            return parts;
        }
        parts.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
}

// The size of the code point picks the length, and each byte after the first carries six bits:
// U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf8_encode(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

char32_t utf8_decode(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The high bits of the first byte give the length. 0 marks a continuation byte or an
    // impossible lead byte, and a sequence cut off by the end of the text fails the same way.
    size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if (!continuation(cc)) {
            // Moves on by one byte only, so that the byte that broke the sequence is read again as
            // a possible start.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, which is below the 0x80 that two bytes must at least hold, so it is
    // refused.
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!continuation(c)) ++n;
    return n;
}

// A step takes one byte and the continuation bytes after it, so stray continuation bytes belong to
// the character before them.
size_t utf8_offset(std::string_view s, size_t i) {
    size_t pos = 0;
    while (pos < s.size() && i > 0) {
        ++pos;
        while (pos < s.size() && continuation(static_cast<unsigned char>(s[pos])))
            ++pos;
        --i;
    }
    return pos;
}

std::string utf8_substr(std::string_view s, size_t from, size_t count) {
    size_t a = utf8_offset(s, from);
    // The second offset is counted within the tail that starts at a, hence the sum.
    size_t b = count == std::string::npos ? s.size() : a + utf8_offset(s.substr(a), count);
    return std::string(s.substr(a, b - a));
}

// Reads s[pos] before stepping back, so an empty text is only allowed with pos 0.
size_t utf8_char_start(std::string_view s, size_t pos) {
    while (pos > 0 && continuation(static_cast<unsigned char>(s[pos])))
        --pos;
    return pos;
}

std::string latin1_to_utf8(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // 0xE7 (ç) becomes C3 A7.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_latin1(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        // utf8_decode moves i, so the loop has no step of its own. A malformed byte reads as
        // U+FFFD and so also ends as '?'.
        char32_t cp = utf8_decode(s, i);
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
    return out;
}

}  // namespace korva::core
