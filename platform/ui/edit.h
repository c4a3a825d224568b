#pragma once
// The one-line text edit. Positions and lengths count characters.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/edit_mask.h"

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

    // An input mask ("!99/99/0000;1; ", see EditMask): typed characters fill its editable
    // positions in place, its literals stay fixed; an empty notation takes it away. A text
    // already in the edit is laid into the new mask.
    const EditMask& edit_mask() const { return mask_; }
    void set_edit_mask(std::string_view notation);
    // The text as the mask keeps it: with or without its literals, empty when no position
    // holds a character; the text when unmasked.
    std::string saved_text() const;

    // Selection: sel_length characters from sel_start; the caret stands at one end of it (the
    // end Shift+arrows move).
    int sel_start() const { return sel_start_; }
    int sel_length() const { return sel_length_; }
    void set_sel_start(int i);
    void set_sel_length(int n);
    void select_all();
    void clear_selection() { sel_length_ = 0; }
    std::string sel_text() const;
    // Replaces the selection (or inserts at the caret), as typing or pasting does; in a masked
    // edit the characters fill the positions from the selection on.
    void set_sel_text(const std::string& s);
    int caret() const;
    void clear() { set_text(""); }
    int length() const;

    void set_text(const std::string& s) override;
    void do_enter() override;
    // Arrows, Home and End move the caret, with Shift extending the selection; Ctrl+A
    // selects all; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste; Del deletes.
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
    // The caret to pos; extend keeps the other end of the selection where it is.
    void move_caret(int pos, bool extend);
    bool type_masked(char32_t key);
    void erase_masked(bool backwards);
    void put_masked(const std::u32string& t, int at);

    CharCase char_case_ = CharCase::Normal;
    char32_t password_char_ = 0;
    int max_length_ = 0;
    int sel_start_ = 0, sel_length_ = 0;
    int anchor_ = 0;  // the end of the selection that the caret is not at
    EditMask mask_;
};

}  // namespace korva::ui
