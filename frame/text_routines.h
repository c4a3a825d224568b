#pragma once
// Text helpers of the shared routine library that need no database.
#include <string>
#include <string_view>

namespace korva::frame {

// Every occurrence of old_text replaced by new_text, scanning from the left and resuming after
// each replacement (the inserted text is never scanned again). Case-sensitive; an empty
// old_text leaves the text as it is.
std::string SubstituiTexto(std::string_view text, std::string_view old_text,
                           std::string_view new_text);

// Hexadecimal digits read as bytes, the bytes read as UTF-16 code units, low byte first
// ("4100" is "A"); an odd digit or byte left over is ignored, and decoding stops at the first
// pair that is not two hexadecimal digits. The result is UTF-8; a lone surrogate becomes
// U+FFFD.
std::string HexParaTexto(std::string_view hex);

}  // namespace korva::frame
