#pragma once
// A list of items with single or multiple selection.
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

class ListBox : public Control {
public:
    explicit ListBox(Component* owner) : Control(owner, true) {
        set_tab_stop(true);
        items.on_change = [this] { notify(Property::Items); };
    }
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
