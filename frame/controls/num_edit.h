#pragma once
// A one-line edit that holds a number. Focused, it edits a plain fixed-point text that its key
// filter keeps a valid number; unfocused, it shows the value with a fixed number of decimals
// and, on request, thousands separators. An optional range is checked when the focus leaves.
// Numbers use the module's format settings.
#include <cstdint>
#include <string>

#include "platform/ui/edit.h"

namespace korva::frame {

class TNumEdit : public ui::Edit {
public:
    explicit TNumEdit(ui::Component* owner);
    std::string class_name() const override { return "TNumEdit"; }

    // The value read from the text: its digits and first decimal separator, negative when the
    // text starts with "-"; 0 for the control's own name.
    long double GetValue() const;
    // The text becomes the value in fixed notation with Decimals digits; selected when
    // focused.
    void SetValue(long double v);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);
    bool ShowSeparator() const { return show_separator_; }
    void SetShowSeparator(bool v);
    void set_alignment(ui::Alignment a) override;

    // The range checked on leaving; both 0: no range.
    long double MinValue = 0;
    long double MaxValue = 0;
    // Called when the range check fails; without it the system beeps.
    ui::NotifyEvent OnOutOfRange;

    // The value as the control writes it: fixed notation, or with thousands separators.
    std::string FixedText(long double v) const;
    std::string NumberText(long double v) const;
    // What it draws: its text while focused, otherwise the formatted value.
    std::string display_text() const override;
    // The native edit's style bits: alignment (left 0, right 2, centre 1), no auto-scrolling.
    uint32_t EditStyle() const;
    // Where the unfocused value is drawn in a client area of the given width.
    int TextLeft(int client_width) const;

    void do_enter() override;
    void do_exit() override;
    void key_press(char32_t& key) override;
    void mouse_down(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;

private:
    bool all_selected() const { return sel_length() == length(); }
    void refuse(char32_t& key);
    void filter(char32_t& key);
    bool in_range() const;

    int decimals_ = 2;
    bool show_separator_ = true;
};

}  // namespace korva::frame
