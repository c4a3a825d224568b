#pragma once
// A picture shown on a form.
#include <string>
#include <utility>

#include "platform/ui/control.h"

namespace korva::ui {

class Image : public Control {
public:
    explicit Image(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TImage"; }
    // The picture's bytes (any format a backend can draw); empty for none.
    const std::string& picture() const { return picture_; }
    void set_picture(std::string bytes) { picture_ = std::move(bytes); }
    bool stretch = false;
    bool center = false;
    bool proportional = false;
    bool transparent = false;

private:
    std::string picture_;
};

}  // namespace korva::ui
