#pragma once
// An edit holding a date.
#include <string>

#include "platform/core/date_time.h"
#include "platform/ui/edit.h"

namespace korva::ui {

// A date edit: the date shows in the short date format, typed into the mask "99/99/9999";
// null when no digit is typed. A text that is not a date is refused when the edit is left:
// the error is shown and the focus stays.
class DateEdit : public Edit {
public:
    explicit DateEdit(Component* owner);
    std::string class_name() const override { return "TDateEdit"; }
    void do_exit() override;
    bool has_date() const;
    core::DateTime date() const;  // raises when the text is not a date
    void set_date(core::DateTime d);
    void clear_date() { set_text(""); }
};

}  // namespace korva::ui
