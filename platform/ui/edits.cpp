// The text edits.
#include "platform/ui/date_edit.h"
#include "platform/ui/edit.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/memo.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/time_edit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/text.h"
#include "platform/ui/application.h"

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
    if (t == text_) return;
    text_ = t;
    sel_start_ = 0;
    sel_length_ = 0;
    notify(Property::Text);
    changed();
}

void Edit::set_sel_start(int i) {
    sel_start_ = std::clamp(i, 0, length());
    sel_length_ = 0;
}

void Edit::set_sel_length(int n) {
    sel_length_ = std::clamp(n, 0, length() - sel_start_);
}

void Edit::select_all() {
    sel_start_ = 0;
    sel_length_ = length();
}

std::string Edit::sel_text() const {
    return utf8_substr(text_, sel_start_, sel_length_);
}

void Edit::set_sel_text(const std::string& s) {
    std::string before = utf8_substr(text_, 0, sel_start_);
    std::string after = utf8_substr(text_, sel_start_ + sel_length_);
    text_ = before + s + after;
    sel_start_ += static_cast<int>(utf8_length(s));
    sel_length_ = 0;
    modified = true;
    notify(Property::Text);
    changed();
}

void Edit::do_enter() {
    if (auto_select) select_all();
    Control::do_enter();
}

void Edit::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    switch (key) {
        case keys::left:
            set_sel_start(sel_start_ - (sel_length_ ? 0 : 1));
            break;
        case keys::right:
            set_sel_start(sel_start_ + (sel_length_ ? sel_length_ : 1));
            break;
        case keys::home:
            set_sel_start(0);
            break;
        case keys::end:
            set_sel_start(length());
            break;
        case keys::del:
            if (read_only()) break;
            if (sel_length_ == 0 && sel_start_ < length()) sel_length_ = 1;
            if (sel_length_) set_sel_text("");
            break;
        default:
            break;
    }
}

void Edit::key_press(char32_t& key) {
    Control::key_press(key);
    if (key == 0) return;
    if (!insert_char(key)) key = 0;
}

bool Edit::insert_char(char32_t key) {
    switch (key) {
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
    if (key == keys::back) {
        if (sel_length_ == 0 && sel_start_ > 0) {
            --sel_start_;
            sel_length_ = 1;
        }
        if (sel_length_) set_sel_text("");
        return true;
    }
    if (key < ' ') return false;
    if (max_length_ > 0 && length() - sel_length_ + 1 > max_length_) return false;
    set_sel_text(apply_case(utf8_encode(key), char_case_));
    return true;
}

std::string Edit::display_text() const {
    if (!password_char_) return text_;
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
    if (password_char_ || sel_length_ == 0) return;
    copy_to_clipboard();
    set_sel_text("");
}

void Edit::paste_from_clipboard() {
    Application* a = application();
    if (!a || !a->clipboard_has_text()) return;
    std::string s = apply_case(a->clipboard_text(), char_case_);
    if (max_length_ > 0) {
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
    if (max_value != min_value) v = std::clamp(v, min_value, max_value);
    return v;
}

long SpinEdit::value() const {
    std::string t = core::trim(text_);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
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
    if (core::trim(text_).empty() || std::to_string(value()) != core::trim(text_))
        set_value(value());
    Edit::do_exit();
}

bool SpinEdit::insert_char(char32_t key) {
    bool ok = key < ' ' || key == '-' || key == '+' || (key >= '0' && key <= '9');
    if (!ok) {
        if (Application* a = application()) a->beep();
        return false;
    }
    return Edit::insert_char(key);
}

bool DateEdit::has_date() const {
    return !core::trim(text_).empty();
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
