#pragma once
// Tabbed pages.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/tab_sheet.h"

namespace korva::ui {

// Pages are the tab sheets parented to it; one of them shows at a time.
class PageControl : public Control {
public:
    explicit PageControl(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TPageControl"; }
    std::vector<TabSheet*> pages() const;
    int page_count() const { return static_cast<int>(pages().size()); }
    TabSheet* active_page() const;
    void set_active_page(TabSheet* page);
    int active_page_index() const;
    void set_active_page_index(int i);
    // The user picks a tab: on_changing may refuse, on_change follows.
    void select_page(TabSheet* page);

    std::function<void(Component& sender, bool& allow)> on_changing;

private:
    TabSheet* active_ = nullptr;
};

}  // namespace korva::ui
