#pragma once
// An edit holding a date.
#include <string>

#include "platform/core/date_time.h"
#include "platform/ui/edit.h"

namespace korva::ui {

// A date edit: the date shows in the short date format; null when the text is empty.
class DateEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TDateEdit"; }
    bool has_date() const;
    core::DateTime date() const;  // raises when the text is not a date
    void set_date(core::DateTime d);
    void clear_date() { set_text(""); }
};

}  // namespace korva::ui
