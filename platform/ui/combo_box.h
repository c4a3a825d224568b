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
    void key_down(int& key, ShiftState shift) override;  // Up and Down move the choice
    void key_press(char32_t& key) override;              // editable styles take text
    NotifyEvent on_select;
    int drop_down_count = 8;

private:
    int item_index_ = -1;
};

}  // namespace korva::ui
