#pragma once
// A form's menu bar.
#include <string>

#include "platform/ui/menu.h"

namespace korva::ui {

class MainMenu : public Menu {
public:
    using Menu::Menu;
    std::string class_name() const override { return "TMainMenu"; }
};

}  // namespace korva::ui
