#pragma once
// An edit holding a bounded integer.
#include <string>

#include "platform/ui/edit.h"

namespace korva::ui {

// An edit holding an integer between min and max (both 0: no limit); Up and Down step it.
class SpinEdit : public Edit {
public:
    explicit SpinEdit(Component* owner);
    std::string class_name() const override { return "TSpinEdit"; }
    long value() const;
    void set_value(long v);
    long min_value = 0, max_value = 0, increment = 1;
    void key_down(int& key, ShiftState shift) override;
    void do_exit() override;

protected:
    bool insert_char(char32_t key) override;

private:
    long clamp(long v) const;
};

}  // namespace korva::ui
