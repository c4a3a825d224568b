#pragma once
// The base of popup and main menus: a tree of items under a hidden root.
#include "platform/ui/component.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/types.h"

namespace korva::ui {

class Menu : public Component {
public:
    explicit Menu(Component* owner);
    ~Menu() override;
    MenuItem& items() { return *root_; }
    void add(MenuItem* item) { root_->add(item); }
    // Clicks the item carrying the shortcut; true when one did.
    bool dispatch_shortcut(ShortCut sc);

private:
    MenuItem* root_;
};

}  // namespace korva::ui
