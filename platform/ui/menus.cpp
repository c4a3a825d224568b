/*
 * Implements the menu tree and the shortcut search through it. Links between items don't own: add,
 * remove and the destructor only keep the parent pointer and the item list in step.
 */
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"

#include <algorithm>

namespace korva::ui {

MenuItem::~MenuItem() {
    // Sub-items may outlive this one, so they must not keep a pointer to it.
    for (MenuItem* i : items_)
        i->parent_ = nullptr;
    if (parent_) parent_->remove(this);
}

void MenuItem::add(MenuItem* item) {
    // Detaching first keeps an item in one list; adding it again to the same parent moves it last.
    if (item->parent_) item->parent_->remove(item);
    item->parent_ = this;
    items_.push_back(item);
}

void MenuItem::remove(MenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item->parent_ == this) item->parent_ = nullptr;
}

void MenuItem::click() {
    if (enabled_) fire(on_click, *this);
}

MenuItem* MenuItem::find_shortcut(ShortCut sc) {
    // A disabled or hidden item also shuts off its whole subtree.
    if (!enabled_ || !visible_ || sc == 0) return nullptr;
    if (shortcut_ == sc) return this;
    for (MenuItem* i : items_)
        if (MenuItem* hit = i->find_shortcut(sc)) return hit;
    return nullptr;
}

// The root item is owned by the menu, so it goes with it.
Menu::Menu(Component* owner) : Component(owner), root_(new MenuItem(this)) {}

Menu::~Menu() = default;

bool Menu::dispatch_shortcut(ShortCut sc) {
    for (MenuItem* i : root_->items())
        if (MenuItem* hit = i->find_shortcut(sc)) {
            hit->click();
            return true;
        }
    return false;
}

}  // namespace korva::ui
