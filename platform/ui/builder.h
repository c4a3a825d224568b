#pragma once
// Building forms in one readable block: a control made, named, placed and captioned in one
// call, and a modal form shown and freed in one call.
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/component.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/types.h"

namespace korva::ui {

// A control of kind T on `parent`, owned by the parent's form (or by the parent when it sits
// on none), so that it goes with the form. Empty bounds and caption leave the kind's own.
template <class T>
T* add(Control& parent, const std::string& name, Bounds bounds = {},
       const std::string& caption = {}) {
    Component* owner = parent.form() ? static_cast<Component*>(parent.form()) : &parent;
    T* c = make<T>(owner);
    c->set_name(name);
    c->set_parent(&parent);
    if (!bounds.empty()) c->set_bounds(bounds.left, bounds.top, bounds.width, bounds.height);
    if (!caption.empty()) c->set_caption(caption);
    return c;
}

// A menu item at the end of `menu` (a menu or an item of one), owned by the menu's owner so
// that the screen's component walk finds it. A caption "-" is a separator.
template <class M>
MenuItem* add_item(M& menu, const std::string& name, const std::string& caption,
                   std::string_view shortcut = {}) {
    auto* item = make<MenuItem>(menu.owner());
    item->set_name(name);
    item->set_caption(caption);
    if (!shortcut.empty()) item->set_shortcut(shortcut);
    menu.add(item);
    return item;
}

// A component of kind T held until the end of the scope (or handed on).
template <class T, class... A>
Owned<T> make_owned(A&&... args) {
    return Owned<T>(make<T>(std::forward<A>(args)...));
}

// Shows `form` modally, lets `closed` read it with its modal result, and frees it also when
// either throws. Returns what `closed` returns.
template <class F, class Closed>
auto show_modal(Owned<F> form, Closed&& closed) {
    ModalResult result = form->show_modal();
    return std::forward<Closed>(closed)(*form, result);
}

}  // namespace korva::ui
