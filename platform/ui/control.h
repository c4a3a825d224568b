#pragma once
// Controls: what every visible element carries (parent, visibility, enabled and read-only
// state, caption or text, hint, colours, font, bounds, tab order) and the focus and key hooks.
// Windowed controls can hold children and take the focus; the others only draw.
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/component.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

namespace korva::core {
class Bitmap;
}

namespace korva::ui {

class Form;
class PopupMenu;

class Control : public Component {
public:
    Control(Component* owner, bool windowed);
    ~Control() override;
    std::string class_name() const override { return "TControl"; }
    Application* application() const override;

    bool windowed() const { return windowed_; }
    virtual Form* as_form() { return nullptr; }

    // Parent: the windowed control this one sits in. Setting it appends to its tab order.
    Control* parent() const { return parent_; }
    void set_parent(Control* parent);
    const std::vector<Control*>& controls() const { return children_; }
    bool contains(const Control* c) const;  // c is this or inside it
    Form* form() const;                     // the form this control sits on

    bool visible() const { return visible_; }
    virtual void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool enabled() const { return enabled_; }
    virtual void set_enabled(bool v);
    bool read_only() const { return read_only_; }
    virtual void set_read_only(bool v);
    // Visible and enabled up through the parents.
    bool showing() const;
    bool enabled_chain() const;

    // Caption and text are one value, as in the original.
    const std::string& caption() const { return text_; }
    void set_caption(const std::string& s) { set_text(s); }
    const std::string& text() const { return text_; }
    virtual void set_text(const std::string& s);

    const std::string& hint() const { return hint_; }
    void set_hint(std::string s);
    bool show_hint() const { return show_hint_; }
    void set_show_hint(bool v) { show_hint_ = v; }
    Color color() const { return color_; }
    void set_color(Color c);
    Font& font() { return font_; }
    const Font& font() const { return font_; }
    // Tells the control (font_changed), as a changed font does; changes made through font()
    // are not told.
    void set_font(const Font& f);

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_bounds(int left, int top, int width, int height);
    void set_left(int v) { set_bounds(v, top_, width_, height_); }
    void set_top(int v) { set_bounds(left_, v, width_, height_); }
    void set_width(int v) { set_bounds(left_, top_, v, height_); }
    void set_height(int v) { set_bounds(left_, top_, width_, v); }
    Align align() const { return align_; }
    void set_align(Align a);
    Alignment alignment() const { return alignment_; }
    virtual void set_alignment(Alignment a);

    // Tab order: the position among the parent's windowed children.
    int tab_order() const;
    void set_tab_order(int order);
    bool tab_stop() const { return tab_stop_; }
    void set_tab_stop(bool v) { tab_stop_ = v; }

    PopupMenu* popup_menu() const { return popup_menu_; }
    void set_popup_menu(PopupMenu* m);

    // Focus.
    virtual bool can_focus() const;
    void set_focus();  // raises when it cannot take the focus
    bool focused() const;

    // What a user does, delivered as the original delivered it.
    virtual void click();
    virtual void dbl_click();
    // A mouse button pressed over the control (x, y in its client area): a left press moves
    // the focus to a windowed control that takes it, then on_mouse_down runs.
    virtual void mouse_down(MouseButton button, ShiftState shift, int x, int y);

    // Hooks a control kind refines: entering and leaving the focus, keys, dialog keys.
    virtual void do_enter();
    virtual void do_exit();
    virtual void key_down(int& key, ShiftState shift);
    virtual void key_press(char32_t& key);
    virtual void key_up(int& key, ShiftState shift);
    virtual bool wants_key(int key, ShiftState shift) const;  // Tab, Enter, Esc, arrows
    // Alt+letter (or a letter where the focused control takes no text): true when handled.
    virtual bool dialog_char(char32_t key);
    // Asks the backend to repaint this control.
    void invalidate();
    // Tells the backend that one property changed, so that a window shows the change.
    void notify(Property p);
    // The text a windowed backend draws for this control.
    virtual std::string display_text() const { return text_; }
    // A control that draws its own face (a report's page) says so, and gives the face at the
    // size the window shows it; it asks for a repaint (invalidate) when the face changes.
    virtual bool draws_itself() const { return false; }
    virtual core::Bitmap face(int width, int height) const;

    NotifyEvent on_click, on_dbl_click, on_enter, on_exit, on_change;
    KeyEvent on_key_down, on_key_up;
    KeyPressEvent on_key_press;
    MouseEvent on_mouse_down;

protected:
    virtual void changed();         // the text or value changed: fires on_change
    virtual void font_changed() {}  // a new font was set: a control sized by its text resizes
    // A child came, went, or changed its visibility or bounds: a control that places its
    // children places them again.
    virtual void child_changed(Control& /*child*/) {}
    void set_visible_state(bool v) { visible_ = v; }
    void notification(Component* gone) override;
    void before_destruction() override;

    std::string text_;

private:
    void remove_child(Control* c);

    bool windowed_;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    std::vector<Control*> tab_list_;
    bool visible_ = true, enabled_ = true, read_only_ = false, show_hint_ = false;
    bool tab_stop_ = false;
    std::string hint_;
    Color color_ = colors::btn_face;
    Font font_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Align align_ = Align::None;
    Alignment alignment_ = Alignment::Left;
    PopupMenu* popup_menu_ = nullptr;
};

}  // namespace korva::ui
