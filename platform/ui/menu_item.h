#pragma once
// A menu item with its sub-items; a shortcut clicks the first enabled, visible item
// that carries it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

namespace korva::ui {

class MenuItem : public Component {
public:
    explicit MenuItem(Component* owner) : Component(owner) {}
    ~MenuItem() override;
    std::string class_name() const override { return "TMenuItem"; }

    const std::string& caption() const { return caption_; }
    void set_caption(std::string s) { caption_ = std::move(s); }
    bool enabled() const { return enabled_; }
    void set_enabled(bool v) { enabled_ = v; }
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    bool checked() const { return checked_; }
    void set_checked(bool v) { checked_ = v; }
    ShortCut shortcut() const { return shortcut_; }
    void set_shortcut(ShortCut sc) { shortcut_ = sc; }
    void set_shortcut(std::string_view text) { shortcut_ = text_to_shortcut(text); }
    const std::string& hint() const { return hint_; }
    void set_hint(std::string s) { hint_ = std::move(s); }

    // Sub-items, in the order added.
    void add(MenuItem* item);
    void remove(MenuItem* item);
    const std::vector<MenuItem*>& items() const { return items_; }
    MenuItem* parent_item() const { return parent_; }

    virtual void click();
    // The enabled, visible item among this and its sub-items that carries the shortcut.
    MenuItem* find_shortcut(ShortCut sc);

    NotifyEvent on_click;

private:
    std::string caption_, hint_;
    bool enabled_ = true, visible_ = true, checked_ = false;
    ShortCut shortcut_ = 0;
    std::vector<MenuItem*> items_;
    MenuItem* parent_ = nullptr;
};

}  // namespace korva::ui
