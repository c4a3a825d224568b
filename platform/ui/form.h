#pragma once
// Forms: caption, border, position, key preview, the active control, show and modal show,
// close with close-query and close action, release, and the form events. Keys reach the
// menus' shortcuts first, then the form when it previews them, then the focused control.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace korva::ui {

class MainMenu;

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum BorderIcon : uint8_t { bi_system_menu = 1, bi_minimize = 2, bi_maximize = 4, bi_help = 8 };
enum class FormPosition {
    Designed,
    Default,
    ScreenCenter,
    DesktopCenter,
    MainFormCenter,
    OwnerFormCenter
};
enum class WindowState { Normal, Minimized, Maximized };
enum class FormStyle { Normal, StayOnTop };
enum class CloseAction { None, Hide, Free, Minimize };

using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;
using CloseQueryEvent = std::function<void(Component& sender, bool& can_close)>;

class Form : public Control {
public:
    // The application comes through the owner chain, or is given when the owner is none.
    explicit Form(Component* owner, Application* app = nullptr);
    ~Form() override;
    std::string class_name() const override { return "TForm"; }
    Form* as_form() override { return this; }
    Application* application() const override { return app_; }
    Application& app() const { return *app_; }
    void after_construction() override;

    BorderStyle border_style() const { return border_style_; }
    void set_border_style(BorderStyle b) { border_style_ = b; }
    uint8_t border_icons() const { return border_icons_; }
    void set_border_icons(uint8_t b) { border_icons_ = b; }
    FormPosition position() const { return position_; }
    void set_position(FormPosition p) { position_ = p; }
    WindowState window_state() const { return window_state_; }
    FormStyle form_style() const { return form_style_; }
    void set_form_style(FormStyle s) { form_style_ = s; }
    void set_window_state(WindowState s) { window_state_ = s; }
    bool key_preview() const { return key_preview_; }
    void set_key_preview(bool v) { key_preview_ = v; }
    PopupMenu* form_popup() const { return popup_menu(); }
    MainMenu* menu() const { return menu_; }
    void set_menu(MainMenu* m);

    // The focused control. Setting it on a showing form moves the focus (exit and enter
    // handlers run); clearing it makes the focused control leave (a data edit posts its text
    // and runs its exit handler). On a hidden form it only records the control.
    Control* active_control() const { return active_; }
    void set_active_control(Control* c);
    bool focus_entered() const { return entered_; }
    // Moves the focus as the user does; used by set_focus.
    void focus_control(Control* c);
    // Tab and Shift+Tab: the next (previous) control in tab order that can take the focus.
    void select_next(bool forward = true);
    void select_first();
    Control* find_next_control(Control* from, bool forward) const;
    std::vector<Control*> tab_order_list() const;  // every windowed control, in tab order

    void set_visible(bool v) override;
    void show();
    void hide();
    ModalResult show_modal();
    bool modal() const { return modal_; }
    ModalResult modal_result() const { return modal_result_; }
    // On a modal form the loop closes the form (asking the close-query) once the current
    // message is done.
    void set_modal_result(ModalResult r) { modal_result_ = r; }
    void close();
    bool close_query();
    // Frees the form once the current message is done.
    void release();

    // User input, as the backend delivers it to the form.
    void press_key(int key, ShiftState shift = ss_none);
    void press_char(char32_t ch);
    void type_text(std::string_view text);

    NotifyEvent on_create, on_show, on_hide, on_activate, on_deactivate, on_destroy;
    CloseEvent on_close;
    CloseQueryEvent on_close_query;

    // Told by controls.
    void control_removed(Control* c);
    void control_hidden(Control* c);

protected:
    void before_destruction() override;
    void notification(Component* gone) override;

private:
    friend class Application;
    void close_modal();
    void end_modal();
    bool dialog_key(int key, ShiftState shift, Control* target);
    bool dispatch_dialog_char(Control* c, char32_t ch);

    Application* app_;
    BorderStyle border_style_ = BorderStyle::Sizeable;
    uint8_t border_icons_ = bi_system_menu | bi_minimize | bi_maximize;
    FormPosition position_ = FormPosition::Designed;
    WindowState window_state_ = WindowState::Normal;
    FormStyle form_style_ = FormStyle::Normal;
    bool key_preview_ = false;
    MainMenu* menu_ = nullptr;
    Control* active_ = nullptr;
    Control* exiting_ = nullptr;  // in its exit handler: a nested move does not leave it again
    bool entered_ = false;
    uint64_t focus_serial_ = 0;
    bool modal_ = false;
    ModalResult modal_result_ = ModalResult::None;
};

}  // namespace korva::ui
