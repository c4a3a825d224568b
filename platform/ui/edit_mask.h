#pragma once
// An edit's input mask, in the original toolkit's notation: "!99/99/0000;1; " is a mask, then
// whether the text keeps the literals (1) or not (0), then the character a blank position
// shows. In the mask, 0 is a required digit and 9 an optional one, L and l a letter, A and a a
// letter or digit, C and c any character, # a digit or sign; > forces upper case from there,
// < lower case, <> neither; \ makes the next character a literal; ! (trim leading blanks) is
// accepted and changes nothing here; any other character is a literal, fixed in its place.
#include <string>
#include <string_view>
#include <vector>

namespace korva::ui {

// A text as its characters, and back (a mask counts characters).
std::u32string utf32_of(std::string_view s);
std::string utf8_of(const std::u32string& s);

class EditMask {
public:
    EditMask() = default;  // no mask: every text goes
    explicit EditMask(std::string_view notation);

    bool empty() const { return slots_.empty(); }
    const std::string& notation() const { return notation_; }
    // Characters in the edited text, literals included.
    int length() const { return static_cast<int>(slots_.size()); }
    bool is_literal(int pos) const;
    // Whether c may stand at an editable position (false at a literal or past the end).
    bool accepts(int pos, char32_t c) const;
    // c as it is kept at pos (the mask's case).
    char32_t fitted(int pos, char32_t c) const;
    // The first editable position at or after pos (backwards: at or before), or -1.
    int editable_at_or_after(int pos) const;
    int editable_at_or_before(int pos) const;
    bool keeps_literals() const { return keeps_literals_; }
    char32_t blank() const { return blank_; }

    // The text of an empty edit: literals in place, blanks as spaces ("  /  /    ").
    std::string empty_text() const;
    // A text laid into the mask: literals in place, the given characters filling the editable
    // positions in order (those that do not fit are dropped).
    std::string fit(std::string_view text) const;
    // The text with or without its literals (a text not in the mask's form is returned as is).
    std::string without_literals(std::string_view text) const;
    // Whether every required position holds a character.
    bool complete(std::string_view text) const;
    // The text as the edit shows it: blank positions in the blank character.
    std::string shown(std::string_view text) const;

private:
    enum class Kind { Literal, Digit, Letter, Alnum, Any, DigitOrSign };
    enum class Case { Keep, Upper, Lower };
    struct Slot {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letter_case = Case::Keep;
        char32_t literal = 0;
    };
    std::string notation_;
    std::vector<Slot> slots_;
    bool keeps_literals_ = true;
    char32_t blank_ = '_';
};

}  // namespace korva::ui
