#pragma once
// A menu shown at a control on request.
#include <string>

#include "platform/ui/events.h"
#include "platform/ui/menu.h"

namespace korva::ui {

class PopupMenu : public Menu {
public:
    using Menu::Menu;
    std::string class_name() const override { return "TPopupMenu"; }
    NotifyEvent on_popup;
};

}  // namespace korva::ui
