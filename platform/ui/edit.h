#pragma once
// The one-line text edit. Positions and lengths count characters.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

enum class CharCase { Normal, Upper, Lower };
// The edit's own frame: none, or a single line drawn sunken (3D) or flat.
enum class EditBorderStyle { None, Single };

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
    EditBorderStyle border_style = EditBorderStyle::Single;
    bool ctl3d = true;  // a single border drawn sunken; false: flat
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

}  // namespace korva::ui
