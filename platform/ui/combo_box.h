#pragma once
// A combo box: an edit or a fixed list with a drop-down of items.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

enum class ComboStyle { DropDown, Simple, DropDownList };

class ComboBox : public Control {
public:
    explicit ComboBox(Component* owner) : Control(owner, true) {
        set_tab_stop(true);
        items.on_change = [this] { notify(Property::Items); };
    }
    std::string class_name() const override { return "TComboBox"; }
    StringList items;
    ComboStyle style = ComboStyle::DropDown;
    bool sorted() const { return items.sorted(); }
    void set_sorted(bool v) { items.set_sorted(v); }
    int item_index() const { return item_index_; }
    // Selects an item (its text becomes the text); -1 clears.
    void set_item_index(int i);
    void set_text(const std::string& s) override;
    // The user picks an item: on_change, then on_select.
    void select(int i);
    // Removes an item; the chosen one stays chosen (its index follows it), and removing the
    // chosen one leaves none chosen.
    void remove_item(int i);
    // Up and Down move the choice; in the editable styles Home, End and the arrows leave the
    // caret at the end of the text, Shift+Home and Ctrl+A select it all.
    void key_down(int& key, ShiftState shift) override;
    // Editable styles take text: typing replaces a selected text.
    void key_press(char32_t& key) override;
    // Entering an editable combo selects its text, as choosing an item does.
    void do_enter() override;
    bool text_selected() const { return text_selected_; }
    NotifyEvent on_select;
    int drop_down_count = 8;

private:
    void select_text(bool on);
    int item_index_ = -1;
    bool text_selected_ = false;
};

}  // namespace korva::ui
