#pragma once
// An edit holding a time of day.
#include <string>

#include "platform/core/date_time.h"
#include "platform/ui/edit.h"

namespace korva::ui {

class TimeEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TTimeEdit"; }
    core::DateTime time() const;
    void set_time(core::DateTime t);
    std::string time_format = "hh:nn:ss";
};

}  // namespace korva::ui
