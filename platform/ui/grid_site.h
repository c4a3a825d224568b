#pragma once
// The focusable part of a grid.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class Grid;

// The focusable part of a grid: keys and clicks reach the view through it.
class GridSite : public Control {
public:
    GridSite(Component* owner, Grid& grid);
    std::string class_name() const override { return "TcxGridSite"; }
    void key_down(int& key, ShiftState shift) override;
    void dbl_click() override;
    bool wants_key(int key, ShiftState shift) const override;

private:
    Grid& grid_;
};

}  // namespace korva::ui
