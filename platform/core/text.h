#pragma once
// Text helpers over UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace korva::core {

std::string trim(std::string_view s);
std::string trim_left(std::string_view s);
std::string trim_right(std::string_view s);
// Upper and lower case of ASCII and the Latin-1 letters (á, ç, õ ...), in UTF-8.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view s, std::string_view prefix);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view s, char sep);
// ASCII letters made upper case; every other byte (so every byte of a non-ASCII character) as
// it is.
std::string ascii_upper(std::string_view s);

// Oracle's rule for a name without quotes: a letter or '_' first, then letters, digits, '_',
// '$' and '#'; the bytes of a non-ASCII character count as letters.
bool identifier_start(unsigned char c);
bool identifier_char(unsigned char c);
bool is_identifier(std::string_view s);

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t cp);
std::string utf8_encode(char32_t cp);
// The character that starts at byte i, with i moved past it. A byte that does not start a
// whole, well-formed sequence reads as U+FFFD and moves i by one.
char32_t utf8_decode(std::string_view s, size_t& i);
// Characters, not bytes: the number of characters; the byte offset of character index i
// (clamped to the end); characters [from, from + count).
size_t utf8_length(std::string_view s);
size_t utf8_offset(std::string_view s, size_t i);
std::string utf8_substr(std::string_view s, size_t from, size_t count = std::string::npos);
// The first byte of the character that holds byte pos (pos < s.size()).
size_t utf8_char_start(std::string_view s, size_t pos);
// Text read as Latin-1 made UTF-8, and back (characters outside Latin-1 become '?').
std::string latin1_to_utf8(std::string_view s);
std::string utf8_to_latin1(std::string_view s);

}  // namespace korva::core
