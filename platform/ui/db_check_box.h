#pragma once
// A check box that shows and writes a field.
#include <string>

#include "platform/ui/check_box.h"
#include "platform/ui/data_aware.h"

namespace korva::ui {

class DBCheckBox : public DataAware<CheckBox> {
public:
    explicit DBCheckBox(Component* owner);
    std::string class_name() const override { return "TDBCheckBox"; }
    // The field's texts for ticked and unticked (compared without regard to case).
    std::string value_checked = "True";
    std::string value_unchecked = "False";
    // The user's click edits the row and writes the field at once.
    void click() override;

private:
    void load() override;
};

}  // namespace korva::ui
