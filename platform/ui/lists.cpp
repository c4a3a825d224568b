// The choice controls.
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/list_box.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"

#include <algorithm>

#include "platform/core/text.h"

namespace korva::ui {

// A change made from code runs the click handler as well. The base click is named outright because
// CheckBox::click would come back here and move the state on again. Setting the same state does
// nothing.
void CheckBox::set_state(CheckState s) {
    if (s == state_) return;
    state_ = s;
    notify(Property::Checked);
    Control::click();
}

// With allow_grayed the cycle is unchecked, checked, grayed, unchecked; without it a grayed box
// still goes to unchecked.
void CheckBox::click() {
    if (read_only()) return;
    if (state_ == CheckState::Unchecked)
        set_state(CheckState::Checked);
    else if (state_ == CheckState::Checked && allow_grayed)
        set_state(CheckState::Grayed);
    else
        set_state(CheckState::Unchecked);
}

void CheckBox::key_press(char32_t& key) {
    // The base handler runs first and can set the key to 0, in which case the space no longer
    // toggles the box.
    Control::key_press(key);
    if (key == ' ') {
        key = 0;
        click();
    }
}

// Only the button that becomes checked runs its click handler; unchecking just notifies.
void RadioButton::set_checked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    if (!v) {
        notify(Property::Checked);
        return;
    }
    if (parent())
        for (Control* c : parent()->controls())
            if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this && r->checked_) {
                // Written straight to the field, so the sibling notifies without a click. This
                // button is already marked checked by then. Buttons are grouped by parent, so one
                // without a parent clears no others.
                r->checked_ = false;
                r->notify(Property::Checked);
            }
    notify(Property::Checked);
    Control::click();
}

void RadioGroup::set_item_index(int i) {
    // With three items, 3 or -2 becomes -1, no choice.
    if (i < -1 || i >= items.count()) i = -1;
    if (i == item_index_) return;
    item_index_ = i;
    notify(Property::ItemIndex);
    Control::click();
}

void RadioGroup::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    // There is no wrap at either end. There the key keeps its value, as it was not used.
    if ((key == keys::down || key == keys::right) && item_index_ + 1 < items.count()) {
        set_item_index(item_index_ + 1);
        key = 0;
    } else if ((key == keys::up || key == keys::left) && item_index_ > 0) {
        set_item_index(item_index_ - 1);
        key = 0;
    }
}

// Has no early return for an unchanged index, so the text is brought back in line with the item
// each time. The base set_text is used because the combo's own would search the index again: with
// items a, b, a, index 0 would turn into 2.
void ComboBox::set_item_index(int i) {
    if (i < -1 || i >= items.count()) i = -1;
    item_index_ = i;
    notify(Property::ItemIndex);
    Control::set_text(i >= 0 ? items[i] : std::string());
}

void ComboBox::set_text(const std::string& s) {
    // The match is exact, and among equal items the last one wins. An editable combo keeps
    // unmatched text with index -1.
    int i = -1;
    for (int k = 0; k < items.count(); ++k)
        if (items[k] == s) i = k;
    if (style == ComboStyle::DropDownList) {
        // A list-only combo shows an item or nothing.
        item_index_ = i;
        Control::set_text(i >= 0 ? items[i] : std::string());
        return;
    }
    item_index_ = i;
    Control::set_text(s);
}

// The selection is all or nothing, a single flag. A list-only combo never sets it here.
void ComboBox::select_text(bool on) {
    if (style == ComboStyle::DropDownList || text_selected_ == on) return;
    text_selected_ = on;
    notify(Property::Text);
}

void ComboBox::do_enter() {
    // Text is selected on entry, so the first typed character replaces it.
    select_text(!text_.empty());
    Control::do_enter();
}

// The pick as a user makes it: on_select fires even for the same item, but changed() runs only
// when the index or the text differs from before.
void ComboBox::select(int i) {
    if (i < 0 || i >= items.count()) return;
    int old = item_index_;
    item_index_ = i;
    std::string before = text_;
    text_ = items[i];
    text_selected_ = style != ComboStyle::DropDownList;
    notify(Property::ItemIndex);
    if (old != i || before != text_) changed();
    fire(on_select, *this);
}

void ComboBox::remove_item(int i) {
    if (i < 0 || i >= items.count()) return;
    items.remove(i);
    // Keeps the index on the same item: with index 3, removing item 1 gives 2. Removing the
    // current item clears the index, but an editable combo keeps its text.
    if (i < item_index_) {
        --item_index_;
    } else if (i == item_index_) {
        item_index_ = -1;
        if (style == ComboStyle::DropDownList) Control::set_text("");
    }
}

void ComboBox::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    const ShiftState mods = shift & (ss_ctrl | ss_alt | ss_shift);
    // Modifiers must match exactly, so Ctrl+Shift+A does not select.
    if (key == 'A' && mods == ss_ctrl) {
        select_text(true);
    } else if (key == keys::home && mods == ss_shift) {
        select_text(true);  // from the caret, at the end, to the start
    } else if ((key == keys::home || key == keys::end || key == keys::left || key == keys::right) &&
               !(mods & ss_shift)) {
        select_text(false);
    }
    // From no choice (-1) the down key picks item 0. At the ends the key is left unused.
    if (key == keys::down && item_index_ + 1 < items.count()) {
        select(item_index_ + 1);
        key = 0;
    } else if (key == keys::up && item_index_ > 0) {
        select(item_index_ - 1);
        key = 0;
    }
}

void ComboBox::key_press(char32_t& key) {
    Control::key_press(key);
    if (key == 0 || read_only()) return;
    if (style == ComboStyle::DropDownList) {
        // A letter picks the next item starting with it.
        if (key < ' ') return;
        std::string k = core::upper(core::utf8_encode(key));
        int n = items.count();
        // Starts after the current item, wraps round and tries the current one last. With three
        // items and index -1 the first try is (-1 + 1 + 3) % 3 = 0. An empty list skips the loop,
        // so nothing is divided by zero.
        for (int step = 1; step <= n; ++step) {
            int i = (item_index_ + step + n) % n;
            if (core::istarts_with(items[i], k)) {
                select(i);
                break;
            }
        }
        // The letter counts as used even when no item matches.
        key = 0;
        return;
    }
    std::string t = text_;
    if (text_selected_ && (key == keys::back || key >= ' ')) {
        t.clear();  // typing replaces the selected text
        text_selected_ = false;
    }
    if (key == keys::back) {
        // Removes a whole character, which may be several bytes. After a selection was cleared
        // there is nothing left to erase.
        if (!t.empty()) t.erase(core::utf8_char_start(t, t.size() - 1));
    } else if (key >= ' ') {
        core::append_utf8(t, key);
    } else {
        return;
    }
    // Goes through the combo's own set_text, so typing an item's full text also makes it the
    // current item.
    set_text(t);
    key = 0;
}

// Runs no click handler; select() adds that. With multiple selection the marked items stay as they
// are.
void ListBox::set_item_index(int i) {
    if (i < -1 || i >= items.count()) i = -1;
    item_index_ = i;
    if (!multi_select) selected_.clear();
}

bool ListBox::selected(int i) const {
    if (!multi_select) return i == item_index_ && i >= 0;
    return std::find(selected_.begin(), selected_.end(), i) != selected_.end();
}

void ListBox::set_selected(int i, bool v) {
    if (!multi_select) {
        if (v) item_index_ = i;
        return;
    }
    // Removing first keeps an index from being listed twice, which sel_count() relies on.
    selected_.erase(std::remove(selected_.begin(), selected_.end(), i), selected_.end());
    if (v) selected_.push_back(i);
}

int ListBox::sel_count() const {
    if (!multi_select) return item_index_ >= 0 ? 1 : 0;
    return static_cast<int>(selected_.size());
}

void ListBox::select(int i) {
    // A bad index is ignored here, where set_item_index() would clear the choice.
    if (i < 0 || i >= items.count()) return;
    set_item_index(i);
    Control::click();
}

void ListBox::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    if (key == keys::down && item_index_ + 1 < items.count()) {
        select(item_index_ + 1);
        key = 0;
    } else if (key == keys::up && item_index_ > 0) {
        select(item_index_ - 1);
        key = 0;
    }
}

}  // namespace korva::ui
