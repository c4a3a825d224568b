/*
 * Holds the state controls share and passes on word of its changes. The setters store the value
 * and report it to the application's backend through notify(); changes of parent, visibility and
 * bounds also reach the parent through child_changed, so that it can lay out again. Parenting is
 * separate from ownership: form(), showing() and enabled_chain() climb the parents, while
 * application() tries the owner chain first. The form is told of controls that leave, hide or
 * become disabled, and focus requests end there.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/core/bitmap.h"
#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/popup_menu.h"

namespace korva::ui {

Control::Control(Component* owner, bool windowed) : Component(owner), windowed_(windowed) {
    if (windowed_) color_ = colors::btn_face;
}

Control::~Control() {
    // Here rather than in before_destruction, which a derived control may override.
    if (Application* a = application()) a->backend().control_gone(*this);
    // Owned components go first, while this control's parent link still leads them to the form.
    destroy_components();
    // Once the form's own destructor has reached its Control part, as_form() answers null, so no
    // call goes into a form that is half destroyed.
    if (Form* f = form(); f && f != this) f->control_removed(this);
    // Children still here belong to another owner; they live on without a parent.
    for (Control* c : children_)
        c->parent_ = nullptr;
    children_.clear();
    tab_list_.clear();
    if (parent_) parent_->remove_child(this);
}

void Control::before_destruction() {}

core::Bitmap Control::face(int, int) const {
    return {};
}

void Control::notify(Property p) {
    // Without an application, as for a control with neither owner nor parent yet, the change is
    // stored but not reported.
    if (Application* a = application()) a->backend().changed(*this, p);
}

void Control::set_read_only(bool v) {
    read_only_ = v;
    notify(Property::ReadOnly);
}

void Control::set_hint(std::string s) {
    hint_ = std::move(s);
    notify(Property::Hint);
}

void Control::set_color(Color c) {
    color_ = c;
    notify(Property::Color);
}

void Control::set_align(Align a) {
    align_ = a;
    notify(Property::Bounds);
}

void Control::set_alignment(Alignment a) {
    alignment_ = a;
    notify(Property::Alignment);
}

Application* Control::application() const {
    if (Application* a = Component::application()) return a;
    return parent_ ? parent_->application() : nullptr;
}

void Control::set_parent(Control* parent) {
    if (parent == parent_) return;
    if (parent && !parent->windowed_)
        throw core::Error("Control '" + name() + "' has no parent window");
    // Climbing from the new parent catches loops as well as self-parenting: if A holds B, moving A
    // into B meets A on the way up. Both checks throw before any link has changed.
    for (Control* p = parent; p; p = p->parent_)
        if (p == this) throw core::Error("A control cannot be its own parent");
    Control* old = parent_;
    if (parent_) {
        // The old form must be told before the parent link is cut, because form() climbs that
        // link.
        if (Form* f = form(); f && f != this) f->control_removed(this);
        parent_->remove_child(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (windowed_) parent_->tab_list_.push_back(this);
    }
    notify(Property::Parent);
    // Both containers hear of the move after the links are final, so a layout done in
    // child_changed sees the right children.
    if (old) old->child_changed(*this);
    if (parent_) parent_->child_changed(*this);
}

void Control::remove_child(Control* c) {
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
    tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), c), tab_list_.end());
}

bool Control::contains(const Control* c) const {
    for (; c; c = c->parent_)
        if (c == this) return true;
    return false;
}

// Null when the topmost parent is not a form, as for a panel that has not been placed yet.
Form* Control::form() const {
    Control* c = const_cast<Control*>(this);
    while (c->parent_)
        c = c->parent_;
    return c->as_form();
}

void Control::set_visible(bool v) {
    if (visible_ == v) return;
    // Only this control's own flag changes. Its children keep theirs, and showing() combines the
    // flags up the parents.
    visible_ = v;
    notify(Property::Visible);
    if (parent_) parent_->child_changed(*this);
    if (!v)
        if (Form* f = form(); f && f != this) f->control_hidden(this);
}

void Control::set_enabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    notify(Property::Enabled);
    if (!v)
        if (Form* f = form(); f && f != this) f->control_hidden(this);
}

bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

bool Control::enabled_chain() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void Control::set_text(const std::string& s) {
    // Setting an equal text does not fire on_change, so a handler that sets the same text again
    // does not recurse.
    if (s == text_) return;
    text_ = s;
    notify(Property::Text);
    changed();
}

void Control::changed() {
    fire(on_change, *this);
}

void Control::set_font(const Font& f) {
    if (f == font_) return;
    font_ = f;
    notify(Property::Font);
    font_changed();
}

void Control::set_bounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    notify(Property::Bounds);
    // Runs even when the bounds are the same. A parent that sets bounds from child_changed must
    // therefore guard against re-entry, as ToolBar does with arranging_.
    if (parent_) parent_->child_changed(*this);
}

int Control::tab_order() const {
    if (!parent_ || !windowed_) return -1;
    auto& v = parent_->tab_list_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Control::set_tab_order(int order) {
    if (!parent_ || !windowed_) return;
    auto& v = parent_->tab_list_;
    // The control is taken out first, so the order counts positions among the others. In A, B, C,
    // moving A to 2 leaves B, C and inserts at the end: B, C, A. A negative or too large order
    // also means the end.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (order < 0 || order > static_cast<int>(v.size())) order = static_cast<int>(v.size());
    v.insert(v.begin() + order, this);
    notify(Property::TabOrder);
}

void Control::set_popup_menu(PopupMenu* m) {
    popup_menu_ = m;
    // The subscription lets notification() clear the pointer when the menu goes. A null menu is
    // ignored, and one replaced earlier no longer matches popup_menu_ there.
    subscribe(m);
    notify(Property::Menu);
}

void Control::notification(Component* gone) {
    if (gone == popup_menu_) popup_menu_ = nullptr;
}

bool Control::can_focus() const {
    if (!windowed_) return false;
    Form* f = form();
    if (!f || !f->visible()) return false;
    return showing() && enabled_chain();
}

void Control::set_focus() {
    Form* f = form();
    if (!f || !can_focus()) throw core::Error("Cannot focus a disabled or invisible window");
    f->focus_control(this);
}

bool Control::focused() const {
    Form* f = form();
    return f && f->active_control() == this && f->focus_entered();
}

void Control::invalidate() {
    if (Application* a = application()) a->backend().invalidate(*this);
}

void Control::click() {
    fire(on_click, *this);
}
void Control::dbl_click() {
    fire(on_dbl_click, *this);
}
void Control::mouse_down(MouseButton button, ShiftState shift, int x, int y) {
    // set_focus() throws for a control that cannot take the focus, so that is tested first; the
    // handler below runs either way.
    if (button == MouseButton::Left && windowed_ && can_focus() && !focused() && form())
        set_focus();
    fire(on_mouse_down, *this, button, shift, x, y);
}
void Control::do_enter() {
    fire(on_enter, *this);
}
void Control::do_exit() {
    fire(on_exit, *this);
}
void Control::key_down(int& key, ShiftState shift) {
    fire(on_key_down, *this, key, shift);
}
void Control::key_press(char32_t& key) {
    fire(on_key_press, *this, key);
}
void Control::key_up(int& key, ShiftState shift) {
    fire(on_key_up, *this, key, shift);
}
bool Control::wants_key(int, ShiftState) const {
    return false;
}
bool Control::dialog_char(char32_t) {
    return false;
}

}  // namespace korva::ui
