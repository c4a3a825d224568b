#pragma once
// A data-aware edit of a time of day: shows the field's time, and writes what the user typed
// ("14:30", "14:30:15") as that time on day zero; a blank clears the field.
#include <string>

#include "platform/ui/db_edit.h"

namespace korva::ui {

class DBTimeEdit : public DBEdit {
public:
    using DBEdit::DBEdit;
    std::string class_name() const override { return "TcxDBTimeEdit"; }
    std::string time_format = "hh:nn";

private:
    void load() override;
    void write_field() override;
};

}  // namespace korva::ui
