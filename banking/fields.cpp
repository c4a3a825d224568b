/*
 * Turns free text into fixed-width fields and masked fields, and tests or strips digits.
 * AjustarCampo upper-cases and trims the text, decodes it to code points, maps each to one plain
 * character and then cuts or pads the result. AplicarMascara works in two stages, first parsing
 * the mask into slots and then pouring the text into them. The functions share no state, so they
 * can be called in any order.
 */
#include "banking/fields.h"

#include <vector>

#include "platform/core/text.h"

namespace korva::banking {
namespace {

// UTF-8 to code points; a malformed byte stands for itself (as Latin-1).
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // ASCII, a stray continuation byte and a sequence cut off by the end of the text are all
        // taken as one byte.
        if (c < 0x80 || extra == 0 || i + extra >= s.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: five, four or three for sequences of two, three
        // or four bytes. C3 87 gives 3, then 3 * 64 + 7 = 0xC7.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Just the lead byte is consumed, so the bytes after it are decoded afresh and no
        // following letter is lost.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool ascii_alnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr std::u32string_view kSigns = U"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";

// Returns exactly one character per code point, so widths count letters and not UTF-8 bytes. Among
// accented letters just capitals are mapped, so upper-casing must come first.
char accepted(char32_t c) {
    if (c == ' ' || ascii_alnum(c) || kSigns.find(c) != std::u32string_view::npos) {
        return static_cast<char>(c);
    }
    if (c >= 0xC0 && c <= 0xC4) return 'A';
    if (c == 0xC7) return 'C';
    if (c >= 0xC8 && c <= 0xCB) return 'E';
    if (c >= 0xCC && c <= 0xCF) return 'I';
    if (c == 0xD1) return 'N';
    if (c >= 0xD2 && c <= 0xD6) return 'O';
    if (c >= 0xD9 && c <= 0xDC) return 'U';
    return ' ';
}

// The mask letters are not told apart: any character may fill any data position.
bool mask_position(char c) {
    switch (c) {
        case '0':
        case '9':
        case '#':
        case 'L':
        case 'l':
        case 'A':
        case 'a':
        case 'C':
        case 'c':
            return true;
        default:
            return false;
    }
}

// Trimming drops every control character and blank at both ends, not only white space.
std::string_view trim_controls(std::string_view s) {
    // The unsigned cast matters: as negative chars, bytes from 0x80 up would count as controls and
    // accented letters would be trimmed.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string AjustarCampo(std::string_view text, int width, bool left_justify, char fill) {
    if (!ascii_alnum(static_cast<unsigned char>(fill))) fill = ' ';
    std::string upper = core::upper(text);
    std::string cleaned;
    for (char32_t c : code_points(trim_controls(upper)))
        cleaned += accepted(c);
    // Tested before the cast, since a negative width would become a huge size.
    if (width <= 0) return {};
    size_t w = static_cast<size_t>(width);
    std::string out;
    if (cleaned.size() >= w) {
        // With width 3, "12345" becomes "123" left-justified and "345" right-justified.
        out = left_justify ? cleaned.substr(0, w) : cleaned.substr(cleaned.size() - w);
    } else {
        std::string pad(w - cleaned.size(), fill);
        out = left_justify ? cleaned + pad : pad + cleaned;
    }
    // A lower-case letter given as fill is still lower-case here, so the result is raised again.
    return core::upper(out);
}

std::string RemoverZerosEsquerda(std::string_view text) {
    // Drops whatever precedes the match, not just zeros: "0012,50" gives "12,50" and "000" gives
    // an empty text.
    size_t i = text.find_first_of("-123456789");
    return i == std::string_view::npos ? std::string() : std::string(text.substr(i));
}

std::string AplicarMascara(std::string_view mask, std::string_view text) {
    // Split "body;save;blank"; the blank may itself be ';' only as the last character.
    std::string_view body = mask;
    // These defaults hold when the mask has no ";" parts or leaves them empty.
    char save = '1';
    char blank = '_';
    size_t first = mask.find(';');
    if (first != std::string_view::npos) {
        body = mask.substr(0, first);
        std::string_view rest = mask.substr(first + 1);
        size_t second = rest.find(';');
        std::string_view save_part = rest.substr(0, second);
        if (!save_part.empty()) save = save_part[0];
        if (second != std::string_view::npos && second + 1 < rest.size()) blank = rest[second + 1];
    }
    bool from_right = !body.empty() && body[0] == '!';
    if (from_right) body.remove_prefix(1);

    // The mask as a list of slots: data positions or literals.
    struct Slot {
        bool data;
        char literal;
    };
    std::vector<Slot> slots;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // An escaped mask letter becomes a literal, so "\0" prints a 0. A backslash at the very
        // end has nothing to escape and stands for itself.
        if (c == '\\' && i + 1 < body.size()) {
            slots.push_back({false, body[++i]});
        } else if (c == '<' || c == '>') {
            // These two signs take no slot and so add nothing to the output length.
            continue;
        } else {
            slots.push_back({mask_position(c), c});
        }
    }
    std::string data(text);
    if (save != '0') {
        // The text carries the literals: keep only what falls on data positions.
        std::string only;
        // Characters are compared with the literals by value, not by place: with mask "00/00",
        // "12/34" becomes "1234".
        for (char c : data) {
            bool is_literal = false;
            for (const Slot& s : slots) {
                if (!s.data && s.literal == c) is_literal = true;
            }
            if (!is_literal) only += c;
        }
        data = only;
    }
    size_t positions = 0;
    for (const Slot& s : slots)
        positions += s.data ? 1 : 0;
    // Surplus characters are lost from the end opposite to where filling starts.
    if (data.size() > positions) {
        data = from_right ? data.substr(data.size() - positions) : data.substr(0, positions);
    }
    // The result has one character per slot, however short the text is.
    std::string out(slots.size(), ' ');
    if (from_right) {
        size_t k = data.size();
        // Filled from the last slot back, so blanks gather on the left: mask "!000-00;0;_" with
        // "123" gives "__1-23".
        for (size_t i = slots.size(); i-- > 0;) {
            if (!slots[i].data) {
                out[i] = slots[i].literal;
            } else {
                out[i] = k > 0 ? data[--k] : blank;
            }
        }
    } else {
        // Filled from the first slot on, so blanks gather on the right: mask "000-00;0;_" with
        // "123" gives "123-__".
        size_t k = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i].data) {
                out[i] = slots[i].literal;
            } else {
                out[i] = k < data.size() ? data[k++] : blank;
            }
        }
    }
    return out;
}

bool SoDigitos(std::string_view text) {
    if (text.empty()) return false;
    // Just ASCII 0-9 pass; signs, blanks and separators fail.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace korva::banking
