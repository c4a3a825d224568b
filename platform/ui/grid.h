#pragma once
// The grid pack's grid: a control showing its active table view through its site.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/grid_site.h"

namespace korva::ui {

class TableView;

class Grid : public Control {
public:
    explicit Grid(Component* owner);
    std::string class_name() const override { return "TcxGrid"; }
    TableView* active_view() const { return view_; }
    void set_active_view(TableView* v) { view_ = v; }
    GridSite& site() const { return *site_; }
    bool can_focus() const override { return false; }  // the site takes it

private:
    TableView* view_ = nullptr;
    GridSite* site_;
};

}  // namespace korva::ui
