/*
 * Creates a popup menu item with the form as its owner, then adds it to the menu; the caller may
 * keep the returned pointer but must not free it.
 */
#include "frame/item_menu.h"

#include <string>

#include "platform/ui/form.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/popup_menu.h"

namespace korva::frame {

ui::MenuItem* ItemMenu(ui::Form& form, ui::PopupMenu& menu, std::string_view name,
                       std::string_view caption, std::string_view shortcut) {
    auto* it = ui::make<ui::MenuItem>(&form);
    it->set_name(std::string(name));
    it->set_caption(std::string(caption));
    it->set_shortcut(shortcut);
    menu.add(it);
    return it;
}

}  // namespace korva::frame
