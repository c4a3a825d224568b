#pragma once
// A combo box over a lookup list that shows and writes a field.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/value.h"
#include "platform/ui/control.h"
#include "platform/ui/data_aware.h"

namespace korva::ui {

// A field whose value is the key of a row in a lookup list; shows the row's list field.
class DBLookupComboBox : public DataAware<Control> {
public:
    explicit DBLookupComboBox(Component* owner);
    std::string class_name() const override { return "TDBLookupComboBox"; }
    // The lookup list: its dataset, key field and shown field.
    void set_list_source(db::DataSource* s);
    std::string key_field;
    std::string list_field;

    // The key chosen (the field's value, or the chosen key without a field).
    core::Value key_value() const;
    // Chooses by key: the list moves to that row and the field takes the key.
    void set_key_value(const core::Value& key);
    // The list's rows as (key, shown text), in list order; read again when the list changes.
    const std::vector<std::pair<core::Value, std::string>>& items() const { return list_; }
    void select(int index);                              // the user picks a row
    void key_down(int& key, ShiftState shift) override;  // Up and Down move the choice

    NotifyEvent on_close_up;

private:
    void load() override;
    void read_list();
    FieldLink list_link_;
    core::Value key_;
    std::vector<std::pair<core::Value, std::string>> list_;
    bool reading_ = false;
};

}  // namespace korva::ui
