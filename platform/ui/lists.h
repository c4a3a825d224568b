#pragma once
// Choice controls: check box, radio button, radio group, combo box and list box.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

class CheckBox : public Control {
public:
    explicit CheckBox(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TCheckBox"; }
    bool checked() const { return state_ == CheckState::Checked; }
    // A change of state runs the click handler, also when set by code (as in the original).
    void set_checked(bool v) { set_state(v ? CheckState::Checked : CheckState::Unchecked); }
    CheckState state() const { return state_; }
    virtual void set_state(CheckState s);
    bool allow_grayed = false;
    // The user's click toggles (through grayed when allowed).
    void click() override;
    void key_press(char32_t& key) override;  // Space toggles

protected:
    void set_state_quietly(CheckState s) { state_ = s; }  // as a data link shows the field

private:
    CheckState state_ = CheckState::Unchecked;
};

class RadioButton : public Control {
public:
    explicit RadioButton(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TRadioButton"; }
    bool checked() const { return checked_; }
    // Checking one unchecks its siblings; checking runs the click handler.
    void set_checked(bool v);
    void click() override { set_checked(true); }

private:
    bool checked_ = false;
};

class RadioGroup : public Control {
public:
    explicit RadioGroup(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TRadioGroup"; }
    StringList items;
    int columns = 1;
    int item_index() const { return item_index_; }
    // A change runs the click handler.
    void set_item_index(int i);
    void key_down(int& key, ShiftState shift) override;  // arrows move the choice

private:
    int item_index_ = -1;
};

enum class ComboStyle { DropDown, Simple, DropDownList };

class ComboBox : public Control {
public:
    explicit ComboBox(Component* owner) : Control(owner, true) { set_tab_stop(true); }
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

class ListBox : public Control {
public:
    explicit ListBox(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TListBox"; }
    StringList items;
    bool sorted() const { return items.sorted(); }
    void set_sorted(bool v) { items.set_sorted(v); }
    bool multi_select = false;
    int item_index() const { return item_index_; }
    void set_item_index(int i);
    bool selected(int i) const;
    void set_selected(int i, bool v);
    int sel_count() const;
    // The user clicks an item: it becomes the current one, then the click handler runs.
    void select(int i);
    void key_down(int& key, ShiftState shift) override;

private:
    int item_index_ = -1;
    std::vector<int> selected_;
};

}  // namespace korva::ui
