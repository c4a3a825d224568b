/*
 * Most of these controls are plain holders of settings on top of Control. Look options are public
 * fields, so assigning one runs no code here, while state with rules goes through setters such as
 * PageControl::set_active_page, ProgressBar::set_position and ToggleSwitch::set_on. Constructors
 * fix the starting tab stop or docking, and user input enters through the click, dialog_char and
 * key_press overrides. Pointers to other controls, such as the active page or a label's focus
 * control, are plain pointers without ownership.
 */
#pragma once
// Containers, buttons, labels and the small display controls.
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"

namespace korva::ui {

// Panel holds one of these for its outer edge and one for its inner edge, so the two can differ.
enum class BevelCut { None, Lowered, Raised, Space };

class Panel : public Control {
public:
    explicit Panel(Component* owner) : Control(owner, true) { set_alignment(Alignment::Center); }
    // A subclass that does not override this reports its parent's name, which is why ToolButton
    // and BitBtn each return their own.
    std::string class_name() const override { return "TPanel"; }
    BevelCut bevel_outer = BevelCut::Raised;
    BevelCut bevel_inner = BevelCut::None;
    int bevel_width = 1;
    bool parent_background = true;
};

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

class Bevel : public Control {
public:
    explicit Bevel(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TBevel"; }
    BevelShape shape = BevelShape::Box;
    bool lowered = true;
};

// Adds only its name to Control; grouping comes from the controls placed inside it.
class GroupBox : public Control {
public:
    explicit GroupBox(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TGroupBox"; }
};

class TabSheet : public Control {
public:
    explicit TabSheet(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TTabSheet"; }
    bool tab_visible() const { return tab_visible_; }
    // Only stores the flag. Nothing here moves the page control off a sheet whose tab is being
    // hidden.
    void set_tab_visible(bool v) { tab_visible_ = v; }
    int page_index() const;

private:
    bool tab_visible_ = true;
};

// Pages are the tab sheets parented to it; one of them shows at a time.
class PageControl : public Control {
public:
    explicit PageControl(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TPageControl"; }
    // Returns a fresh vector by value, so changing the result does not add, remove or reorder
    // pages.
    std::vector<TabSheet*> pages() const;
    // Builds the whole page list for each call; a loop over the pages does better to call pages()
    // once and keep the result.
    int page_count() const { return static_cast<int>(pages().size()); }
    TabSheet* active_page() const;
    void set_active_page(TabSheet* page);
    int active_page_index() const;
    void set_active_page_index(int i);
    // The user picks a tab: on_changing may refuse, on_change follows.
    void select_page(TabSheet* page);

    // The answer comes back through the allow reference, so a handler that takes it by value
    // cannot refuse the change.
    std::function<void(Component& sender, bool& allow)> on_changing;

private:
    // Null until a page has been made active, so callers of active_page() must be ready for null.
    TabSheet* active_ = nullptr;
};

class ToolBar : public Control {
public:
    // Docks to the top on construction; a caller that wants it elsewhere sets the alignment
    // afterwards.
    explicit ToolBar(Component* owner) : Control(owner, true) { set_align(Align::Top); }
    std::string class_name() const override { return "TToolBar"; }
    int button_height = 22;
    int button_width = 23;
    bool show_captions = false;
    bool flat = false;
};

// A button drawn inside a tool bar or panel; it does not take the focus.
class SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TSpeedButton"; }
    bool dialog_char(char32_t key) override;
    void click() override;
    bool flat = false;
    bool down = false;
    int group_index = 0;
    bool allow_all_up = false;
    std::string glyph;  // the picture's name
};

// A tool bar's button.
class ToolButton : public SpeedButton {
public:
    using SpeedButton::SpeedButton;
    std::string class_name() const override { return "TToolButton"; }
    bool separator = false;
};

class Button : public Control {
public:
    explicit Button(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TButton"; }
    // A click gives the form this button's modal result, then runs the click handler.
    void click() override;
    bool dialog_char(char32_t key) override;
    void key_press(char32_t& key) override;  // Space clicks
    bool is_default() const { return default_; }
    // Only records the flag on this button. Other buttons are not looked at, so two of them can
    // both be marked as default; set_cancel works the same way.
    void set_default(bool v) { default_ = v; }
    bool cancel() const { return cancel_; }
    void set_cancel(bool v) { cancel_ = v; }
    ModalResult modal_result() const { return modal_result_; }
    void set_modal_result(ModalResult r) { modal_result_ = r; }

private:
    bool default_ = false, cancel_ = false;
    // Stays None until set_modal_result is called, so an ordinary button carries no result of its
    // own.
    ModalResult modal_result_ = ModalResult::None;
};

// The inherited constructor runs Button's, so this control is a tab stop from the start too.
class BitBtn : public Button {
public:
    using Button::Button;
    std::string class_name() const override { return "TBitBtn"; }
    std::string glyph;
};

class Label : public Control {
public:
    explicit Label(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TLabel"; }
    // Alt+accelerator moves the focus to the focus control.
    bool dialog_char(char32_t key) override;
    Control* focus_control() const { return focus_control_; }
    void set_focus_control(Control* c);
    bool auto_size = true;
    bool word_wrap = false;
    bool transparent = false;
    bool show_accel_char = true;
    TextLayout layout = TextLayout::Top;

protected:
    // The label does not own its focus control, so this is the place to forget it when that
    // control goes; otherwise dialog_char would work with a dangling pointer.
    void notification(Component* gone) override;

private:
    Control* focus_control_ = nullptr;
};

class Image : public Control {
public:
    explicit Image(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TImage"; }
    // The picture's bytes (any format a backend can draw); empty for none.
    const std::string& picture() const { return picture_; }
    // Takes the bytes by value and moves them in, so a caller that passes a temporary or uses
    // std::move avoids copying a large picture. The bytes are not checked here.
    void set_picture(std::string bytes) { picture_ = std::move(bytes); }
    bool stretch = false;
    bool center = false;
    bool proportional = false;
    bool transparent = false;

private:
    std::string picture_;
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TProgressBar"; }
    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void set_range(int min, int max);
    void set_position(int p);
    int step = 10;
    // Goes through set_position, so both share its rules: at 95 with a step of 10 it asks for 105.
    // A negative step moves backwards.
    void step_it() { set_position(position_ + step); }

private:
    int min_ = 0, max_ = 100, position_ = 0;
};

struct StatusPanel {
    std::string text;
    int width = 50;
    Alignment alignment = Alignment::Left;
};

class StatusBar : public Control {
public:
    explicit StatusBar(Component* owner) : Control(owner, true) { set_align(Align::Bottom); }
    std::string class_name() const override { return "TStatusBar"; }
    std::vector<StatusPanel> panels;
    // simple_text and panels are stored apart, so switching this flag loses neither.
    bool simple_panel = false;
    std::string simple_text;
};

// The on/off switch.
class ToggleSwitch : public Control {
public:
    explicit ToggleSwitch(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TToggleSwitch"; }
    bool on() const { return on_; }
    // Changing the state runs the click handler, as the user's toggle does.
    void set_on(bool v);
    // Since set_on runs the click handler, it must not do so by calling click(), which would flip
    // the state again and recurse.
    void click() override { set_on(!on_); }
    void key_press(char32_t& key) override;
    std::string state_caption_on = "On", state_caption_off = "Off";
    // Read from the state at each call, so a changed caption or state shows without a stored text
    // to update.
    std::string display_text() const override { return on_ ? state_caption_on : state_caption_off; }

private:
    bool on_ = false;
};

}  // namespace korva::ui
