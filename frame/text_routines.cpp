/*
 * Replaces text and turns hexadecimal UTF-16 into UTF-8 in three passes: digit pairs to bytes,
 * bytes to code units, units to code points.
 */
#include "frame/text_routines.h"

#include <cstdint>
#include <vector>

#include "platform/core/text.h"

namespace korva::frame {
namespace {

// Returns -1 for a character that is no digit, which the caller must test before combining two
// halves.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string SubstituiTexto(std::string_view text, std::string_view old_text,
                           std::string_view new_text) {
    return core::replace_all(text, old_text, new_text);
}

std::string HexParaTexto(std::string_view hex) {
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = hex_digit(hex[i]);
        int lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    std::vector<uint16_t> units;
    units.reserve(bytes.size() / 2);
    // The bytes AC 20 give the unit 0x20AC.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));

    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            core::append_utf8(out, cp);
            // Skips the low half just used, which would otherwise be read again as a lone
            // surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            core::append_utf8(out, 0xFFFD);
        } else {
            core::append_utf8(out, u);
        }
    }
    return out;
}

}  // namespace korva::frame
