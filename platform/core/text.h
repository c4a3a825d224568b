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
// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t cp);
// Text read as Latin-1 made UTF-8, and back (characters outside Latin-1 become '?').
std::string latin1_to_utf8(std::string_view s);
std::string utf8_to_latin1(std::string_view s);

}  // namespace korva::core
