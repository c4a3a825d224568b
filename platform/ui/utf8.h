#pragma once
// Character positions in UTF-8 text: edits count characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace korva::ui {

size_t utf8_length(std::string_view s);
// Byte offset of character index i (clamped to the end).
size_t utf8_offset(std::string_view s, size_t i);
// Characters [from, from + count) of s.
std::string utf8_substr(std::string_view s, size_t from, size_t count = std::string::npos);
std::string utf8_encode(char32_t c);

}  // namespace korva::ui
