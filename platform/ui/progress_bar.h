#pragma once
// A bar showing progress between a minimum and a maximum.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class ProgressBar : public Control {
public:
    explicit ProgressBar(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TProgressBar"; }
    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void set_range(int min, int max);
    void set_position(int p);
    int step = 10;
    void step_it() { set_position(position_ + step); }

private:
    int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace korva::ui
