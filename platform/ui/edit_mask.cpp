/*
 * Turns a mask notation into a row of slots, one per character of the text, and checks, fits and
 * displays texts against them. The constructor parses the notation once; later calls look slots up
 * by position, counted in code points, so texts are decoded from UTF-8 first. A text in the mask's
 * form has as many characters as there are slots, with a space for each unfilled position. The
 * notation's own blank character appears only in what shown returns.
 */
#include "platform/ui/edit_mask.h"

#include <algorithm>
#include <cctype>

#include "platform/core/text.h"

namespace korva::ui {

namespace {

bool is_digit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Letters of any script: ASCII ones and everything past it that is not a digit or a space.
bool is_letter(char32_t c) {
    // The ASCII test keeps isalpha within the range it is defined for. Code points from 0x80 to
    // 0xBF do not count as letters.
    if (c < 0x80) return std::isalpha(static_cast<int>(c)) != 0;
    return c >= 0xC0;
}

}  // namespace

std::u32string utf32_of(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();)
        out += core::utf8_decode(s, i);
    return out;
}

std::string utf8_of(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        out += core::utf8_encode(c);
    return out;
}

EditMask::EditMask(std::string_view notation) : notation_(notation) {
    const std::u32string n = utf32_of(notation);
    size_t i = 0;
    Case letter_case = Case::Keep;
    for (; i < n.size() && n[i] != ';'; ++i) {
        const char32_t c = n[i];
        Slot s;
        // The case in force is copied before the switch, so > and < affect only later slots. Those
        // marks and ! use continue, which skips the push_back and gives them no position:
        // "!99/99/0000" yields ten slots, with literals at 2 and 5.
        s.letter_case = letter_case;
        switch (c) {
            case '!':
                continue;
            case '>':
                letter_case = Case::Upper;
                continue;
            case '<':
                if (i + 1 < n.size() && n[i + 1] == '>') {
                    ++i;
                    letter_case = Case::Keep;
                } else {
                    letter_case = Case::Lower;
                }
                continue;
            case '\\':
                // Taking the next character here lets an escaped ; stand as a literal instead of
                // ending the mask part.
                if (i + 1 < n.size()) s.literal = n[++i];
                break;
            case '0':
            case '9':
                s.kind = Kind::Digit;
                s.required = c == '0';
                break;
            case 'L':
            case 'l':
                s.kind = Kind::Letter;
                s.required = c == 'L';
                break;
            case 'A':
            case 'a':
                s.kind = Kind::Alnum;
                s.required = c == 'A';
                break;
            case 'C':
            case 'c':
                s.kind = Kind::Any;
                s.required = c == 'C';
                break;
            case '#':
                s.kind = Kind::DigitOrSign;
                break;
            default:
                s.literal = c;
        }
        slots_.push_back(s);
    }
    // ";1" or ";0": the text keeps its literals or not; then the blank's character.
    if (i < n.size() && n[i] == ';') {
        ++i;
        // An empty part, as in "99;;_", leaves keeps_literals_ at its default and still sets the
        // blank to _.
        if (i < n.size() && n[i] != ';') keeps_literals_ = n[i++] != '0';
        if (i < n.size() && n[i] == ';' && i + 1 < n.size()) blank_ = n[i + 1];
    }
}

bool EditMask::is_literal(int pos) const {
    return pos >= 0 && pos < length() && slots_[static_cast<size_t>(pos)].kind == Kind::Literal;
}

bool EditMask::accepts(int pos, char32_t c) const {
    if (pos < 0 || pos >= length() || c < ' ') return false;
    switch (slots_[static_cast<size_t>(pos)].kind) {
        case Kind::Digit:
            return is_digit(c);
        case Kind::Letter:
            return is_letter(c);
        case Kind::Alnum:
            return is_digit(c) || is_letter(c);
        case Kind::Any:
            return true;
        case Kind::DigitOrSign:
            return is_digit(c) || c == '+' || c == '-';
        default:
            return false;
    }
}

char32_t EditMask::fitted(int pos, char32_t c) const {
    if (pos < 0 || pos >= length()) return c;
    const std::string one = core::utf8_encode(c);
    switch (slots_[static_cast<size_t>(pos)].letter_case) {
        case Case::Upper: {
            const std::string u = core::upper(one);
            size_t i = 0;
            // Only the first character of the converted text is taken, so one slot still holds one
            // character.
            return core::utf8_decode(u, i);
        }
        case Case::Lower: {
            const std::string l = core::lower(one);
            size_t i = 0;
            return core::utf8_decode(l, i);
        }
        default:
            return c;
    }
}

int EditMask::editable_at_or_after(int pos) const {
    for (int p = std::max(pos, 0); p < length(); ++p)
        if (!is_literal(p)) return p;
    return -1;
}

int EditMask::editable_at_or_before(int pos) const {
    for (int p = std::min(pos, length() - 1); p >= 0; --p)
        if (!is_literal(p)) return p;
    return -1;
}

std::string EditMask::empty_text() const {
    std::u32string out;
    for (const Slot& s : slots_)
        out += s.kind == Kind::Literal ? s.literal : U' ';
    return utf8_of(out);
}

std::string EditMask::fit(std::string_view text) const {
    const std::u32string t = utf32_of(text);
    if (static_cast<int>(t.size()) == length()) {
        // Already in the mask's form when its literals stand in their places.
        bool in_form = true;
        // Only the literals are compared; a text that passes is returned unchanged, without going
        // through accepts or fitted.
        for (int p = 0; p < length() && in_form; ++p)
            if (is_literal(p) &&
                t[static_cast<size_t>(p)] != slots_[static_cast<size_t>(p)].literal)
                in_form = false;
        if (in_form) return std::string(text);
    }
    std::u32string out = utf32_of(empty_text());
    size_t from = 0;
    // Here p walks the slots and from walks the given text. "25122024" in "99/99/0000" becomes
    // "25/12/2024": at position 2 the text has 1, not a slash, so nothing is consumed and the 1
    // goes to position 3. When the text runs out, the remaining positions keep their spaces;
    // surplus characters are dropped.
    for (int p = 0; p < length(); ++p) {
        if (is_literal(p)) {
            if (from < t.size() && t[from] == slots_[static_cast<size_t>(p)].literal) ++from;
            continue;
        }
        // A character the slot refuses is skipped, but a space is kept as an unfilled position.
        while (from < t.size() && !accepts(p, t[from]) && t[from] != ' ')
            ++from;
        if (from >= t.size()) break;
        out[static_cast<size_t>(p)] = t[from] == ' ' ? U' ' : fitted(p, t[from]);
        ++from;
    }
    return utf8_of(out);
}

std::string EditMask::without_literals(std::string_view text) const {
    const std::u32string t = utf32_of(text);
    if (static_cast<int>(t.size()) != length()) return std::string(text);
    std::u32string out;
    for (int p = 0; p < length(); ++p)
        if (!is_literal(p)) out += t[static_cast<size_t>(p)];
    return utf8_of(out);
}

// An unfilled position is known by its space, so pass the stored text and not the result of shown,
// where a blank such as _ would count as filled. Optional slots may stay empty: in "99/99/0000"
// only the year is required.
bool EditMask::complete(std::string_view text) const {
    const std::u32string t = utf32_of(text);
    if (static_cast<int>(t.size()) != length()) return false;
    for (int p = 0; p < length(); ++p) {
        const Slot& s = slots_[static_cast<size_t>(p)];
        if (s.kind != Kind::Literal && s.required && t[static_cast<size_t>(p)] == ' ') return false;
    }
    return true;
}

// The length stays the same, so positions in the shown text match those in the stored one.
std::string EditMask::shown(std::string_view text) const {
    std::u32string t = utf32_of(text);
    if (static_cast<int>(t.size()) != length()) return std::string(text);
    for (int p = 0; p < length(); ++p)
        if (!is_literal(p) && t[static_cast<size_t>(p)] == ' ') t[static_cast<size_t>(p)] = blank_;
    return utf8_of(t);
}

}  // namespace korva::ui
