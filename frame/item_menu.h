#pragma once
// A popup menu's item, owned by the screen so that the screen's component walk finds it.
#include <string_view>

namespace korva::ui {
class Form;
class MenuItem;
class PopupMenu;
}  // namespace korva::ui

namespace korva::frame {

ui::MenuItem* ItemMenu(ui::Form& form, ui::PopupMenu& menu, std::string_view name,
                       std::string_view caption, std::string_view shortcut);

}  // namespace korva::frame
