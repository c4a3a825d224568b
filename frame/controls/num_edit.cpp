/*
 * Stores a number as the edit's own text and shows it formatted. The text is the only copy of the
 * value: GetValue parses it, SetValue, SetDecimals and do_enter write it back through FixedText,
 * and the unfocused view is derived from it on demand. A typed key passes the base handler and
 * then filter, which may rewrite the text or zero the key, and only a key that survives both is
 * inserted. Leaving checks the range and takes the focus back when the check fails.
 */
#include "frame/controls/num_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"

namespace korva::frame {

namespace {

// Fixed notation with `decimals` digits and the module's decimal separator; halves round away
// from zero. Returns the integer and decimal parts.
std::pair<std::string, std::string> fixed_parts(long double v, int decimals) {
    char buf[128];
    long double scale = std::pow(10.0L, decimals);
    // Rounding happens on the scaled value before printing: 0.125 with 2 decimals becomes 12.5,
    // then 13, and prints as 0.13.
    long double r = std::round(v * scale) / scale;
    if (r == 0) r = 0;  // no "-0,00"
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals, r);
    std::string s = buf;
    auto p = s.find('.');
    if (p == std::string::npos) return {s, ""};
    return {s.substr(0, p), s.substr(p + 1)};
}

std::string join(const std::string& ip, const std::string& dp) {
    if (dp.empty()) return ip;
    return ip + core::format_settings().decimal_separator + dp;
}

}  // namespace

TNumEdit::TNumEdit(ui::Component* owner) : Edit(owner) {
    Edit::set_alignment(ui::Alignment::Right);
    set_text(FixedText(0));
}

std::string TNumEdit::FixedText(long double v) const {
    auto [ip, dp] = fixed_parts(v, decimals_);
    return join(ip, dp);
}

std::string TNumEdit::NumberText(long double v) const {
    auto [ip, dp] = fixed_parts(v, decimals_);
    bool negative = !ip.empty() && ip[0] == '-';
    // The sign comes off before grouping so that only digits are counted: in 123456 the separator
    // falls at index 3, where three digits remain. Left in place, the minus would be followed by a
    // separator.
    if (negative) ip.erase(0, 1);
    std::string g;
    char sep = core::format_settings().thousand_separator;
    for (size_t i = 0; i < ip.size(); ++i) {
        if (i > 0 && (ip.size() - i) % 3 == 0 && sep) g += sep;
        g += ip[i];
    }
    return join((negative ? "-" : "") + g, dp);
}

long double TNumEdit::GetValue() const {
    if (text_ == name()) return 0;
    const char sep = core::format_settings().decimal_separator;
    // The leading 0 lets an empty text read as 0 and a text that starts with the separator parse
    // as a fraction.
    std::string collected = "0";
    bool separator = false;
    for (char c : text_) {
        if (c >= '0' && c <= '9') {
            collected += c;
        } else if (c == sep && !separator) {
            collected += '.';
            separator = true;
        }
    }
    long double v = std::strtold(collected.c_str(), nullptr);
    // A lone minus sign collects no digits and stays a plain 0.
    if (collected != "0" && !text_.empty() && text_[0] == '-') v = -v;
    return v;
}

void TNumEdit::SetValue(long double v) {
    set_text(FixedText(v));
    if (focused()) select_all();
    invalidate();
}

void TNumEdit::SetDecimals(int d) {
    decimals_ = std::max(0, std::min(d, 255));
    // The new text is built from the old one, so dropped digits are gone: 1.25 cut to one decimal
    // becomes 1.3, and going back to two gives 1.30.
    set_text(FixedText(GetValue()));
    if (focused()) select_all();
    invalidate();
}

void TNumEdit::SetShowSeparator(bool v) {
    if (v == show_separator_) return;
    show_separator_ = v;
    invalidate();
}

void TNumEdit::set_alignment(ui::Alignment a) {
    if (a == alignment()) return;
    Edit::set_alignment(a);
    if (focused()) select_all();
    invalidate();
}

std::string TNumEdit::display_text() const {
    if (focused()) return Edit::display_text();
    return show_separator_ ? NumberText(GetValue()) : FixedText(GetValue());
}

uint32_t TNumEdit::EditStyle() const {
    switch (alignment()) {
        case ui::Alignment::Right:
            return 2;
        case ui::Alignment::Center:
            return 1;
        default:
            return 0;
    }
}

int TNumEdit::TextLeft(int client_width) const {
    int inset = border_style == ui::EditBorderStyle::None ? 0 : (ctl3d ? 1 : 2);
    int x = inset + 1;  // the edit window's own left margin
    int w = 0;
    if (ui::Application* app = application()) w = app->text_width(font(), display_text());
    switch (alignment()) {
        case ui::Alignment::Right:
            // With a 2-pixel inset x is 3, so a text 30 wide in a client area of 100 starts at 100
            // - 30 - 3 - 1 = 66.
            return client_width - w - x - 1;
        case ui::Alignment::Center:
            return (client_width - w) / 2;
        default:
            return x;
    }
}

void TNumEdit::do_enter() {
    set_text(FixedText(GetValue()));
    Control::do_enter();
    select_all();
}

bool TNumEdit::in_range() const {
    if (MaxValue == 0 && MinValue == 0) return true;
    long double v = GetValue();
    return MinValue <= v && v <= MaxValue;
}

// The base exit step runs only for a value in range. Otherwise the whole text is selected and the
// focus comes back, so the user can type a replacement at once.
void TNumEdit::do_exit() {
    if (in_range()) {
        invalidate();
        Control::do_exit();
        return;
    }
    if (OnOutOfRange) {
        OnOutOfRange(*this);
    } else if (ui::Application* app = application()) {
        app->beep();
    }
    select_all();
    if (can_focus()) set_focus();
}

void TNumEdit::mouse_down(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    // Read before the base call, which may itself take the focus. Only the click that brings the
    // focus selects everything; later clicks can place the caret.
    bool had_focus = focused();
    Edit::mouse_down(button, shift, x, y);
    if (!had_focus && button == ui::MouseButton::Left) select_all();
}

void TNumEdit::refuse(char32_t& key) {
    key = 0;
    if (ui::Application* app = application()) app->beep();
}

void TNumEdit::filter(char32_t& key) {
    const char32_t sep = static_cast<unsigned char>(core::format_settings().decimal_separator);
    if (key == ',' || key == '.') key = sep;
    bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == ',' || key == '-' ||
                   key == '.' || (key >= '0' && key <= '9');
    if (!allowed) return refuse(key);
    // A character typed before the minus would hide the sign from GetValue: 7 in front of "-5"
    // gives "7-5", which reads as 75.
    if (GetValue() < 0 && sel_start() == 0 && sel_length() == 0 && key != '-') return refuse(key);
    if (key == sep && decimals_ == 0) return refuse(key);

    if (key == '-') {
        // With everything selected the minus replaces the text like any other key. Otherwise it
        // toggles the sign and is consumed, and a zero value stays as it is.
        if (all_selected()) return;
        // Read once, so that the second test below does not undo the minus the first one added.
        // The caret moves with the length: position 1 in "12" becomes position 2 in "-12".
        long double v = GetValue();
        int old_len = length(), caret = sel_start();
        if (v > 0) set_text("-" + text_);
        if (v < 0) set_text(core::utf8_substr(text_, 1));
        set_sel_start(caret + length() - old_len);
        key = 0;
        return;
    }
    const std::string sep_text(1, static_cast<char>(sep));
    size_t at = text_.find(sep_text);
    if (key == sep) {
        if (at != std::string::npos && !all_selected()) {
            set_sel_start(static_cast<int>(at) + 1);
            key = 0;
            return;
        }
        // A new separator may have at most decimals_ characters after it. With 2 decimals and the
        // caret after the 1 of "12345", the text is cut to "123" and the insertion then splits it
        // into 1 and 23.
        if (!all_selected() && sel_start() + decimals_ < length()) {
            int caret = sel_start();
            set_text(core::utf8_substr(text_, 0, caret + decimals_));
            set_sel_start(caret);
        }
        return;
    }
    // A full decimal part: a digit typed inside it takes the place of the last one. Clipboard
    // keys are no digits: they neither drop a digit nor are refused.
    if (at != std::string::npos && sel_length() == 0 && key >= ' ') {
        // With 2 decimals, typing 9 right after the separator of "1,23" first shortens the text to
        // "1,2" and then yields "1,92". At the very end there is no digit to give up, so the key
        // is refused.
        int p = static_cast<int>(at) + 1;
        if (sel_start() >= p && length() - p >= decimals_ && key != 8) {
            if (sel_start() < length()) {
                int caret = sel_start();
                set_text(core::utf8_substr(text_, 0, length() - 1));
                set_sel_start(caret);
            } else {
                refuse(key);
            }
        }
    }
}

void TNumEdit::key_press(char32_t& key) {
    Control::key_press(key);  // OnKeyPress first
    if (key == 0) return;
    filter(key);
    if (key == 0) return;
    if (!insert_char(key)) key = 0;
}

}  // namespace korva::frame
