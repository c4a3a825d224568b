// The containers, buttons, labels and small display controls.
#include "platform/ui/bevel.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/button.h"
#include "platform/ui/group_box.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tab_sheet.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tool_button.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/ui/form.h"

namespace korva::ui {

// Counts tab sheets only: with a sheet, a button and a second sheet as children, the second sheet
// has index 1. Outside a page control the result is -1.
int TabSheet::page_index() const {
    auto* pc = dynamic_cast<PageControl*>(parent());
    if (!pc) return -1;
    auto pages = pc->pages();
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

std::vector<TabSheet*> PageControl::pages() const {
    std::vector<TabSheet*> out;
    for (Control* c : controls())
        if (auto* t = dynamic_cast<TabSheet*>(c)) out.push_back(t);
    return out;
}

TabSheet* PageControl::active_page() const {
    auto p = pages();
    // active_ is only compared by address with the current pages, so a page that was freed or
    // moved elsewhere yields null without being touched.
    if (active_ && std::find(p.begin(), p.end(), active_) != p.end()) return active_;
    return nullptr;
}

void PageControl::set_active_page(TabSheet* page) {
    if (page && page->parent() != this) throw core::Error("Invalid page");
    // Null is accepted and hides the pages. This path asks no on_changing handler; select_page()
    // does.
    active_ = page;
    for (TabSheet* t : pages())
        t->set_visible(t == page);
}

int PageControl::active_page_index() const {
    TabSheet* a = active_page();
    return a ? a->page_index() : -1;
}

void PageControl::set_active_page_index(int i) {
    auto p = pages();
    // An index out of range, such as -1 or 3 with three pages, leaves no page active.
    set_active_page(i >= 0 && i < static_cast<int>(p.size()) ? p[i] : nullptr);
}

void PageControl::select_page(TabSheet* page) {
    if (page == active_page()) return;
    bool allow = true;
    // The handler can refuse by clearing allow, and then nothing has changed yet. changed() runs
    // only after the new page is in place.
    fire(on_changing, *this, allow);
    if (!allow) return;
    set_active_page(page);
    changed();
}

bool SpeedButton::dialog_char(char32_t key) {
    if (key == 0 || accelerator_of(caption()) != key) return false;
    click();
    return true;
}

void SpeedButton::click() {
    // Group 0 is a plain button without a down state. In a group, with A down, clicking B puts B
    // down and releases A; clicking B again releases it only with allow_all_up. The click handler
    // runs last, so it sees the settled group.
    if (group_index != 0) {
        if (down && allow_all_up)
            down = false;
        else {
            down = true;
            if (parent())
                for (Control* c : parent()->controls())
                    if (auto* s = dynamic_cast<SpeedButton*>(c);
                        s && s != this && s->group_index == group_index && s->down) {
                        s->down = false;
                        s->notify(Property::Checked);
                    }
        }
        notify(Property::Checked);
    }
    Control::click();
}

void Button::click() {
    // Set before the handler runs, so the handler can still replace the form's result.
    if (modal_result_ != ModalResult::None)
        if (Form* f = form()) f->set_modal_result(modal_result_);
    Control::click();
}

bool Button::dialog_char(char32_t key) {
    if (key == 0 || accelerator_of(caption()) != key) return false;
    // Focus moves before the click, so that the handler finds it on the button where the button
    // can take it.
    if (can_focus()) set_focus();
    click();
    return true;
}

void Button::key_press(char32_t& key) {
    // The base runs on_key_press first, and the test below sees the key as that leaves it. Zeroing
    // the key marks the space as used.
    Control::key_press(key);
    if (key == ' ') {
        key = 0;
        click();
    }
}

void Label::set_focus_control(Control* c) {
    focus_control_ = c;
    // Subscribing makes notification() drop the pointer when the target control goes.
    subscribe(c);
}

void Label::notification(Component* gone) {
    Control::notification(gone);
    if (gone == focus_control_) focus_control_ = nullptr;
}

bool Label::dialog_char(char32_t key) {
    if (!focus_control_ || !show_accel_char || !enabled() || key == 0) return false;
    // A target that cannot take the focus leaves the key unhandled, so set_focus() below does not
    // throw for it.
    if (accelerator_of(caption()) != key || !focus_control_->can_focus()) return false;
    focus_control_->set_focus();
    return true;
}

void ProgressBar::set_range(int min, int max) {
    min_ = min;
    // The maximum is raised to at least the minimum, because std::clamp needs ordered bounds. A
    // range of 10 to 5 becomes 10 to 10, and a position of 3 moves to 10.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    notify(Property::Value);
}

void ProgressBar::set_position(int p) {
    position_ = std::clamp(p, min_, max_);
    notify(Property::Value);
}

void ToggleSwitch::set_on(bool v) {
    // An unchanged value fires nothing; a real change runs on_click even when code sets it. Naming
    // Control::click avoids dispatching to an override.
    if (v == on_) return;
    on_ = v;
    notify(Property::Checked);
    Control::click();
}

void ToggleSwitch::key_press(char32_t& key) {
    Control::key_press(key);
    if (key == ' ') {
        key = 0;
        click();
    }
}

void ToolBar::child_changed(Control& child) {
    // set_bounds() below calls back into this method through the parent, and the flag stops that
    // recursion.
    if (arranging_) return;
    arranging_ = true;
    // By left position; a control placed where another stands goes before it, as a button
    // dropped onto another's place does.
    std::vector<Control*> shown;
    // Hidden controls take no room and keep their bounds, so the others close the gap.
    for (Control* c : controls())
        if (c->visible()) shown.push_back(c);
    std::stable_sort(shown.begin(), shown.end(), [&child](const Control* a, const Control* b) {
        if (a->left() != b->left()) return a->left() < b->left();
        return a == &child && b != &child;
    });
    // Packs the controls from the left edge without gaps. With A at 0 and B at 20, both 20 wide, a
    // 30 wide C dropped at 20 sorts before B, giving A at 0, C at 20 and B at 50.
    int x = 0;
    for (Control* c : shown) {
        if (c->left() != x || c->top() != 0) c->set_bounds(x, 0, c->width(), c->height());
        x += c->width();
    }
    arranging_ = false;
}

}  // namespace korva::ui
