#pragma once
// A data-aware control's link to one field of a dataset, through a data source.
#include <functional>
#include <string>

#include "platform/db/data_source.h"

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

}  // namespace korva::ui
