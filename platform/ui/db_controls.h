#pragma once
// Data-aware controls: each follows a field of a dataset through a data source, shows the
// current row's value and writes what the user typed back into the field.
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls.h"

namespace korva::db {
class Field;
}

namespace korva::ui {

// A control's link to one field: re-reads on scroll and change, writes on request.
class FieldLink : public db::DataLink {
public:
    FieldLink(std::function<void()> on_data, std::function<void()> on_update)
        : on_data_(std::move(on_data)), on_update_(std::move(on_update)) {}
    ~FieldLink() override;

    void set_source(db::DataSource* s);
    db::DataSource* source() const { return data_source(); }
    std::string field_name;
    // The field of the active dataset, or null.
    db::Field* field() const;
    bool active() const;
    bool editing() const;  // the dataset is in edit or insert state
    // Puts the dataset into edit state (when its source allows); true when editing.
    bool edit();
    bool modified = false;
    // Writes pending text to the field (before a post, on leaving the control).
    void update_record();

    void active_changed() override { on_data_(); }
    void dataset_changed() override { on_data_(); }
    void dataset_scrolled() override { on_data_(); }
    void record_changed(db::Field* f) override;
    void editing_changed() override {}
    void update_data() override { update_record(); }

private:
    std::function<void()> on_data_, on_update_;
};

class DBEdit : public Edit {
public:
    explicit DBEdit(Component* owner);
    std::string class_name() const override { return "TDBEdit"; }
    db::DataSource* data_source() const { return link_.source(); }
    void set_data_source(db::DataSource* s) {
        link_.set_source(s);
        load();
    }
    const std::string& data_field() const { return link_.field_name; }
    void set_data_field(std::string name) {
        link_.field_name = std::move(name);
        load();
    }
    db::Field* field() const { return link_.field(); }

    // Leaving the control writes its text into the field first (an error keeps the focus and
    // propagates), then the exit handler runs.
    void do_exit() override;
    void key_down(int& key, ShiftState shift) override;  // Esc undoes the typing
    void update_record() { link_.update_record(); }

protected:
    bool insert_char(char32_t key) override;
    void changed() override;

private:
    void load();
    FieldLink link_;
    bool loading_ = false;
};

// The field's display text as a label.
class DBText : public Label {
public:
    explicit DBText(Component* owner);
    std::string class_name() const override { return "TDBText"; }
    void set_data_source(db::DataSource* s) {
        link_.set_source(s);
        load();
    }
    void set_data_field(std::string name) {
        link_.field_name = std::move(name);
        load();
    }
    const std::string& data_field() const { return link_.field_name; }

private:
    void load();
    FieldLink link_;
};

class DBCheckBox : public CheckBox {
public:
    explicit DBCheckBox(Component* owner);
    std::string class_name() const override { return "TDBCheckBox"; }
    void set_data_source(db::DataSource* s) {
        link_.set_source(s);
        load();
    }
    void set_data_field(std::string name) {
        link_.field_name = std::move(name);
        load();
    }
    const std::string& data_field() const { return link_.field_name; }
    // The field's texts for ticked and unticked (compared without regard to case).
    std::string value_checked = "True";
    std::string value_unchecked = "False";
    // The user's click edits the row and writes the field at once.
    void click() override;

private:
    void load();
    FieldLink link_;
};

// A field whose value is the key of a row in a lookup list; shows the row's list field.
class DBLookupComboBox : public Control {
public:
    explicit DBLookupComboBox(Component* owner);
    std::string class_name() const override { return "TDBLookupComboBox"; }
    void set_data_source(db::DataSource* s) {
        link_.set_source(s);
        load();
    }
    void set_data_field(std::string name) {
        link_.field_name = std::move(name);
        load();
    }
    const std::string& data_field() const { return link_.field_name; }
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
    void load();
    void read_list();
    FieldLink link_;
    FieldLink list_link_;
    core::Value key_;
    std::vector<std::pair<core::Value, std::string>> list_;
    bool reading_ = false;
};

}  // namespace korva::ui
