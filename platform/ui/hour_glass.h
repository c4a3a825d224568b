#pragma once
// The hourglass cursor for the length of a scope.
#include "platform/ui/application.h"

namespace korva::ui {

// Shows the hourglass for a scope; the cursor before it comes back also on an error.
class HourGlass {
public:
    explicit HourGlass(Application& app) : app_(app), old_(app.cursor()) {
        app.set_cursor(Application::Cursor::HourGlass);
    }
    ~HourGlass() { app_.set_cursor(old_); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    Application& app_;
    Application::Cursor old_;
};

}  // namespace korva::ui
