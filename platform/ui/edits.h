#pragma once
// Text editing controls: edit, masked edit, memo, spin edit, date and time edits. Positions
// and lengths count characters.
#include <string>

#include "platform/core/date_time.h"
#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

enum class CharCase { Normal, Upper, Lower };

class Edit : public Control {
public:
    explicit Edit(Component* owner);
    std::string class_name() const override { return "TEdit"; }

    CharCase char_case() const { return char_case_; }
    void set_char_case(CharCase c);
    char32_t password_char() const { return password_char_; }
    void set_password_char(char32_t c) { password_char_ = c; }
    int max_length() const { return max_length_; }  // 0: no limit
    void set_max_length(int n) { max_length_ = n; }
    bool auto_select = true;
    bool modified = false;

    // Selection: the caret is sel_start; sel_length characters after it are selected.
    int sel_start() const { return sel_start_; }
    int sel_length() const { return sel_length_; }
    void set_sel_start(int i);
    void set_sel_length(int n);
    void select_all();
    void clear_selection() { sel_length_ = 0; }
    std::string sel_text() const;
    // Replaces the selection (or inserts at the caret), as typing or pasting does.
    void set_sel_text(const std::string& s);
    void clear() { set_text(""); }
    int length() const;

    void set_text(const std::string& s) override;
    void do_enter() override;
    void key_down(int& key, ShiftState shift) override;
    // Typing: the handler first, then the character goes into the text (read-only and
    // max-length respected, case forced); backspace deletes.
    void key_press(char32_t& key) override;
    std::string display_text() const override;

    // Clipboard commands through the application.
    void copy_to_clipboard();
    void cut_to_clipboard();
    void paste_from_clipboard();

protected:
    // Applies a typed character to the text; false when refused.
    virtual bool insert_char(char32_t key);

private:
    CharCase char_case_ = CharCase::Normal;
    char32_t password_char_ = 0;
    int max_length_ = 0;
    int sel_start_ = 0, sel_length_ = 0;
};

// An edit with an input mask ("!99/99/0000;1;_"): the mask is carried for drawing and
// validation; typed characters fill the text.
class MaskEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TMaskEdit"; }
    std::string edit_mask;
};

class Memo : public Edit {
public:
    explicit Memo(Component* owner) : Edit(owner) { auto_select = false; }
    std::string class_name() const override { return "TMemo"; }
    // The lines, kept in step with the text.
    StringList lines() const;
    void set_lines(const StringList& l) { set_text(l.text()); }
    void add_line(const std::string& s);
    bool want_return = true;
    bool want_tabs = false;
    bool word_wrap = true;
    bool wants_key(int key, ShiftState shift) const override;

protected:
    bool insert_char(char32_t key) override;
};

// An edit holding an integer between min and max (both 0: no limit); Up and Down step it.
class SpinEdit : public Edit {
public:
    explicit SpinEdit(Component* owner);
    std::string class_name() const override { return "TSpinEdit"; }
    long value() const;
    void set_value(long v);
    long min_value = 0, max_value = 0, increment = 1;
    void key_down(int& key, ShiftState shift) override;
    void do_exit() override;

protected:
    bool insert_char(char32_t key) override;

private:
    long clamp(long v) const;
};

// A date edit: the date shows in the short date format; null when the text is empty.
class DateEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TDateEdit"; }
    bool has_date() const;
    core::DateTime date() const;  // raises when the text is not a date
    void set_date(core::DateTime d);
    void clear_date() { set_text(""); }
};

class TimeEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TTimeEdit"; }
    core::DateTime time() const;
    void set_time(core::DateTime t);
    std::string time_format = "hh:nn:ss";
};

}  // namespace korva::ui
