// The text edits.
#include "platform/ui/date_edit.h"
#include "platform/ui/edit.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/memo.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/time_edit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/date_time.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva::ui {

using core::utf8_encode;
using core::utf8_length;
using core::utf8_substr;

namespace {

std::string apply_case(const std::string& s, CharCase c) {
    switch (c) {
        case CharCase::Upper:
            return core::upper(s);
        case CharCase::Lower:
            return core::lower(s);
        default:
            return s;
    }
}

}  // namespace

Edit::Edit(Component* owner) : Control(owner, true) {
    set_tab_stop(true);
    set_color(colors::window);
}

void Edit::set_char_case(CharCase c) {
    char_case_ = c;
    if (c != CharCase::Normal) set_text(apply_case(text_, c));
}

int Edit::length() const {
    return static_cast<int>(utf8_length(text_));
}

void Edit::set_text(const std::string& s) {
    const std::string& t = s;  // code may set more than max_length; typing may not
    // Setting the same text again keeps the selection and notifies no one, so a handler that
    // writes the value back starts no new round.
    if (t == text_) return;
    text_ = t;
    sel_start_ = 0;
    sel_length_ = 0;
    anchor_ = 0;
    notify(Property::Text);
    changed();
}

void Edit::set_edit_mask(std::string_view notation) {
    mask_ = EditMask(notation);
    // A text already there is laid into the new mask, as typing would have laid it.
    if (!mask_.empty() && !text_.empty()) text_ = mask_.fit(text_);
    notify(Property::Text);
}

// A masked text of literals and blanks saves as nothing: "  /  /    " without its slashes trims to
// "". Otherwise the mask decides between "12/34" and "1234".
std::string Edit::saved_text() const {
    if (mask_.empty()) return text_;
    if (core::trim(mask_.without_literals(text_)).empty()) return "";
    return mask_.keeps_literals() ? text_ : mask_.without_literals(text_);
}

void Edit::set_sel_start(int i) {
    sel_start_ = std::clamp(i, 0, length());
    sel_length_ = 0;
    anchor_ = sel_start_;
}

void Edit::set_sel_length(int n) {
    // The range depends on sel_start_, so set the start first: with 5 characters and the start at
    // 3, asking for 10 selects 2.
    sel_length_ = std::clamp(n, 0, length() - sel_start_);
    anchor_ = sel_start_;
}

void Edit::select_all() {
    sel_start_ = 0;
    sel_length_ = length();
    anchor_ = 0;
}

int Edit::caret() const {
    return sel_length_ && anchor_ == sel_start_ ? sel_start_ + sel_length_ : sel_start_;
}

void Edit::move_caret(int pos, bool extend) {
    pos = std::clamp(pos, 0, length());
    if (!extend) {
        set_sel_start(pos);
        return;
    }
    // The anchor is the end that stays put. From caret 5, extending to 2 gives start 2, length 3,
    // anchor 5, and caret() answers 2; extending on to 7 gives start 5, length 2, and caret()
    // answers 7.
    const int fixed = sel_length_ ? anchor_ : sel_start_;
    sel_start_ = std::min(fixed, pos);
    sel_length_ = std::abs(pos - fixed);
    anchor_ = fixed;
}

std::string Edit::sel_text() const {
    return utf8_substr(text_, sel_start_, sel_length_);
}

void Edit::set_sel_text(const std::string& s) {
    if (!mask_.empty()) {
        // With a mask the selection is blanked, then each character goes through type_masked as if
        // typed; a refused one is skipped and the rest go on.
        if (sel_length_) erase_masked(false);
        for (char32_t c : utf32_of(s))
            type_masked(c);
        return;
    }
    std::string before = utf8_substr(text_, 0, sel_start_);
    std::string after = utf8_substr(text_, sel_start_ + sel_length_);
    text_ = before + s + after;
    // Counted in characters, not bytes: with "bc" selected in "abcd", inserting "X" gives "aXd"
    // and the caret at 2.
    sel_start_ += static_cast<int>(utf8_length(s));
    sel_length_ = 0;
    anchor_ = sel_start_;
    modified = true;
    notify(Property::Text);
    changed();
}

// A masked edit overwrites: the character takes the next editable position from the caret,
// and the caret moves past the literals after it.
bool Edit::type_masked(char32_t key) {
    // Works on a copy laid into the mask, so that mask positions index it directly and a refused
    // key leaves text_ untouched.
    std::u32string t = utf32_of(mask_.fit(text_));
    const int n = mask_.length();
    int at = sel_start_;
    for (int p = sel_start_; p < sel_start_ + sel_length_ && p < n; ++p)
        if (!mask_.is_literal(p)) t[static_cast<size_t>(p)] = U' ';
    key = utf32_of(apply_case(utf8_encode(key), char_case_)).front();
    // With the mask 99/99, typing 12/34 from position 0 runs so: 1 fills 0; 2 fills 1 and the
    // caret skips the slash to 3; the typed slash counts as already passed; 3 and 4 fill positions
    // 3 and 4.
    if (mask_.is_literal(at) && t[static_cast<size_t>(at)] == key) {
        ++at;  // a literal typed where it stands moves past it
    } else if (at > 0 && mask_.is_literal(at - 1) && t[static_cast<size_t>(at - 1)] == key &&
               sel_length_ == 0) {
        return true;  // the literal just passed over by the caret
    } else {
        const int p = mask_.editable_at_or_after(at);
        if (p < 0 || !mask_.accepts(p, key)) {
            if (Application* a = application()) a->beep();
            return false;
        }
        t[static_cast<size_t>(p)] = mask_.fitted(p, key);
        at = p + 1;
    }
    while (at < n && mask_.is_literal(at))
        ++at;
    put_masked(t, at);
    return true;
}

// Blanks the selection, or the editable position before (or at) the caret.
void Edit::erase_masked(bool backwards) {
    std::u32string t = utf32_of(mask_.fit(text_));
    int at = sel_start_;
    if (sel_length_) {
        for (int p = sel_start_; p < sel_start_ + sel_length_ && p < mask_.length(); ++p)
            if (!mask_.is_literal(p)) t[static_cast<size_t>(p)] = U' ';
    } else {
        // Backspace steps left over literals: in "12/34" with the caret at 3, position 2 is the
        // slash, so position 1 is blanked and the caret lands there. Delete leaves the caret in
        // place.
        const int p =
            backwards ? mask_.editable_at_or_before(at - 1) : mask_.editable_at_or_after(at);
        if (p < 0) return;
        t[static_cast<size_t>(p)] = U' ';
        if (backwards) at = p;
    }
    put_masked(t, at);
}

// The edited characters become the text, the caret at `at`.
void Edit::put_masked(const std::u32string& t, int at) {
    // The window is told in any case, since the caret may have moved, but changed() runs only when
    // the characters differ.
    const std::string before = text_;
    text_ = utf8_of(t);
    sel_start_ = anchor_ = at;
    sel_length_ = 0;
    modified = true;
    notify(Property::Text);
    if (text_ != before) changed();
}

void Edit::do_enter() {
    if (auto_select) {
        select_all();
        notify(Property::Text);
    }
    Control::do_enter();
}

void Edit::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    // A selection moved by keys shows at once (a window shows what the edit holds).
    struct Shown {
        Edit& e;
        int start, length;
        // Comparing on the way out spares each case below from notifying about the selection
        // itself.
        ~Shown() {
            if (e.sel_start_ != start || e.sel_length_ != length) e.notify(Property::Text);
        }
    } shown{*this, sel_start_, sel_length_};
    const bool extend = shift & ss_shift;
    const bool ctrl_only = (shift & (ss_ctrl | ss_alt | ss_shift)) == ss_ctrl;
    switch (key) {
        // Without Shift, Left drops a selection at its start and Right at its end; with nothing
        // selected they step one character, clamped to the text.
        case keys::left:
            if (extend)
                move_caret(caret() - 1, true);
            else
                set_sel_start(sel_start_ - (sel_length_ ? 0 : 1));
            break;
        case keys::right:
            if (extend)
                move_caret(caret() + 1, true);
            else
                set_sel_start(sel_start_ + (sel_length_ ? sel_length_ : 1));
            break;
        case keys::home:
            move_caret(0, extend);
            break;
        case keys::end:
            move_caret(length(), extend);
            break;
        case keys::del:
            if (read_only()) break;
            if (!mask_.empty()) {
                erase_masked(false);
                break;
            }
            // With no selection, Delete selects the character after the caret and removes that; at
            // the end of the text nothing happens.
            if (sel_length_ == 0 && sel_start_ < length()) sel_length_ = 1;
            if (sel_length_) set_sel_text("");
            break;
        // The edit's own commands, as a keyboard gives them with Ctrl held.
        case 'A':
            // Form::type_text sends plain letters through here too, so without ctrl_only typing an
            // "a" would select the whole text.
            if (ctrl_only) select_all();
            break;
        case 'C':
            if (ctrl_only) copy_to_clipboard();
            break;
        case 'X':
            if (ctrl_only && !read_only()) cut_to_clipboard();
            break;
        case 'V':
            if (ctrl_only && !read_only()) paste_from_clipboard();
            break;
        default:
            break;
    }
}

void Edit::key_press(char32_t& key) {
    // A key zeroed in the control's handling is used up and stays out of the text; one that
    // insert_char refuses is zeroed for the caller.
    Control::key_press(key);
    if (key == 0) return;
    if (!insert_char(key)) key = 0;
}

bool Edit::insert_char(char32_t key) {
    switch (key) {
        // The same commands as control characters. In a read-only edit, paste and cut do nothing
        // but still count as handled.
        case 1:  // Ctrl+A
            select_all();
            return true;
        case 3:
            copy_to_clipboard();
            return true;
        case 22:
            if (!read_only()) paste_from_clipboard();
            return true;
        case 24:
            if (!read_only()) cut_to_clipboard();
            return true;
        default:
            break;
    }
    if (read_only()) return false;
    if (!mask_.empty()) {
        if (key == keys::back) {
            erase_masked(true);
            return true;
        }
        return key >= ' ' && type_masked(key);
    }
    if (key == keys::back) {
        if (sel_length_ == 0 && sel_start_ > 0) {
            --sel_start_;
            sel_length_ = 1;
        }
        if (sel_length_) set_sel_text("");
        return true;
    }
    if (key < ' ') return false;
    // Selected characters will be replaced, so they do not count: at limit 5, a full text with 2
    // selected gives 5 - 2 + 1 = 4 and passes; with none selected, 6 is refused.
    if (max_length_ > 0 && length() - sel_length_ + 1 > max_length_) return false;
    set_sel_text(apply_case(utf8_encode(key), char_case_));
    return true;
}

std::string Edit::display_text() const {
    if (!password_char_) return mask_.empty() ? text_ : mask_.shown(text_);
    std::string out;
    std::string p = utf8_encode(password_char_);
    for (size_t i = 0, n = utf8_length(text_); i < n; ++i)
        out += p;
    return out;
}

void Edit::copy_to_clipboard() {
    if (password_char_ || sel_length_ == 0) return;
    if (Application* a = application()) a->set_clipboard_text(sel_text());
}

void Edit::cut_to_clipboard() {
    // Tested here as well, because an early return from copy_to_clipboard would not stop the
    // deletion that follows it.
    if (password_char_ || sel_length_ == 0) return;
    copy_to_clipboard();
    set_sel_text("");
}

void Edit::paste_from_clipboard() {
    Application* a = application();
    if (!a || !a->clipboard_has_text()) return;
    std::string s = apply_case(a->clipboard_text(), char_case_);
    if (max_length_ > 0) {
        // At limit 10, with 3 of 8 characters selected, 10 - (8 - 3) leaves room for 5. Text set
        // by code may exceed the limit and make this negative, hence the max with 0.
        int room = max_length_ - (length() - sel_length_);
        s = utf8_substr(s, 0, static_cast<size_t>(std::max(room, 0)));
    }
    set_sel_text(s);
}

StringList Memo::lines() const {
    StringList l;
    l.set_text(text_);
    return l;
}

void Memo::add_line(const std::string& s) {
    StringList l = lines();
    l.add(s);
    set_text(l.text());
}

// Form::dialog_key asks this first; true keeps Tab from moving the focus and Enter from clicking
// the default button, so the key reaches the text.
bool Memo::wants_key(int key, ShiftState shift) const {
    if (key == keys::enter && want_return && !(shift & (ss_ctrl | ss_alt))) return true;
    if (key == keys::tab && want_tabs && !(shift & (ss_ctrl | ss_alt))) return true;
    return false;
}

bool Memo::insert_char(char32_t key) {
    if (key == keys::enter) {
        if (!want_return || read_only()) return false;
        set_sel_text("\r\n");
        return true;
    }
    if (key == '\t') {
        if (!want_tabs || read_only()) return false;
        set_sel_text("\t");
        return true;
    }
    return Edit::insert_char(key);
}

SpinEdit::SpinEdit(Component* owner) : Edit(owner) {
    text_ = "0";
}

long SpinEdit::clamp(long v) const {
    // Equal bounds mean no limit; otherwise min_value must be the smaller, as std::clamp requires.
    if (max_value != min_value) v = std::clamp(v, min_value, max_value);
    return v;
}

long SpinEdit::value() const {
    std::string t = core::trim(text_);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be a number: "12-3" stops strtol at the minus sign and yields min_value,
    // as an empty text does.
    if (t.empty() || (end && *end)) return min_value;
    return clamp(v);
}

void SpinEdit::set_value(long v) {
    set_text(std::to_string(clamp(v)));
}

void SpinEdit::key_down(int& key, ShiftState shift) {
    Edit::key_down(key, shift);
    if (read_only()) return;
    if (key == keys::up) {
        set_value(value() + increment);
        key = 0;
    } else if (key == keys::down) {
        set_value(value() - increment);
        key = 0;
    }
}

void SpinEdit::do_exit() {
    // Rewrites a text that is not the plain form of its value: "007" becomes "7", and with bounds
    // 1 to 10, "50" becomes "10".
    if (core::trim(text_).empty() || std::to_string(value()) != core::trim(text_))
        set_value(value());
    Edit::do_exit();
}

bool SpinEdit::insert_char(char32_t key) {
    // Control characters pass because backspace and the clipboard commands come this way; a sign
    // passes at any position.
    bool ok = key < ' ' || key == '-' || key == '+' || (key >= '0' && key <= '9');
    if (!ok) {
        if (Application* a = application()) a->beep();
        return false;
    }
    return Edit::insert_char(key);
}

DateEdit::DateEdit(Component* owner) : Edit(owner) {
    set_edit_mask("!99/99/9999;1; ");
}

void DateEdit::do_exit() {
    // An empty date may be left. Otherwise date() is called just for the exception it throws on a
    // bad text.
    if (has_date()) {
        try {
            date();
        } catch (const core::InvalidDate& e) {
            if (Application* a = application()) message_dlg(*a, e.what(), DialogType::Error, mb_ok);
            core::abort_silently();  // the focus stays, to have it corrected
        }
    }
    Edit::do_exit();
}

bool DateEdit::has_date() const {
    // The literals come out first, since the mask keeps its slashes in an empty edit and the raw
    // text would not trim to nothing.
    return !core::trim(edit_mask().without_literals(text_)).empty();
}

core::DateTime DateEdit::date() const {
    return core::DateTime::parse(core::trim(text_));
}

void DateEdit::set_date(core::DateTime d) {
    set_text(d.to_date_string());
}

core::DateTime TimeEdit::time() const {
    return core::DateTime::parse(core::trim(text_));
}

void TimeEdit::set_time(core::DateTime t) {
    set_text(t.format(time_format));
}

}  // namespace korva::ui
