#pragma once
// A framed group of radio choices kept as items.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

class RadioGroup : public Control {
public:
    explicit RadioGroup(Component* owner) : Control(owner, true) {
        set_tab_stop(true);
        items.on_change = [this] { notify(Property::Items); };
    }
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

}  // namespace korva::ui
