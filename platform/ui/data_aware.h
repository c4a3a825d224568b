#pragma once
// The base of the data-aware controls: a control of kind Base that follows a field of a dataset
// through a data source, shows the current row's value and writes what the user typed back.
#include <string>
#include <utility>

#include "platform/ui/field_link.h"

namespace korva::ui {

template <class Base>
class DataAware : public Base {
public:
    template <class... A>
    explicit DataAware(A&&... base_args)
        : Base(std::forward<A>(base_args)...),
          link_([this] { load(); }, [this] { write_field(); }) {}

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
    // The field of the active dataset, or null.
    db::Field* field() const { return link_.field(); }

protected:
    // Shows the field's value (the dataset opened, scrolled or changed).
    virtual void load() = 0;
    // Writes the control's pending value into the field (only after the link was modified).
    virtual void write_field() {}

    FieldLink link_;
};

}  // namespace korva::ui
