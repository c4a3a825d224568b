/*
 * Finds character boundaries by skipping continuation bytes (those of the form 10xxxxxx), so valid
 * text is never cut inside a character.
 */
#include "platform/ui/utf8.h"

#include "platform/core/text.h"

namespace korva::ui {

size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

size_t utf8_offset(std::string_view s, size_t i) {
    size_t pos = 0;
    while (pos < s.size() && i > 0) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
            ++pos;
        --i;
    }
    return pos;
}

std::string utf8_substr(std::string_view s, size_t from, size_t count) {
    size_t a = utf8_offset(s, from);
    // The second offset is counted from a, not from the start of s; npos must bypass it and means
    // the rest of the text.
    size_t b = count == std::string::npos ? s.size() : a + utf8_offset(s.substr(a), count);
    return std::string(s.substr(a, b - a));
}

std::string utf8_encode(char32_t c) {
    std::string out;
    core::append_utf8(out, c);
    return out;
}

}  // namespace korva::ui
