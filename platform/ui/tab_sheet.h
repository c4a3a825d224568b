/*
 * Keeps whether a page's tab is shown in a flag of its own and reports it as a change of Visible.
 */
#pragma once
// One page of a page control.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class TabSheet : public Control {
public:
    explicit TabSheet(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TTabSheet"; }
    bool tab_visible() const { return tab_visible_; }
    void set_tab_visible(bool v) {
        tab_visible_ = v;
        // Notifies even when v is the value already held.
        notify(Property::Visible);
    }
    int page_index() const;

private:
    bool tab_visible_ = true;
};

}  // namespace korva::ui
