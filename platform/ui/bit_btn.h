#pragma once
// A push button with a picture.
#include <string>

#include "platform/ui/button.h"

namespace korva::ui {

class BitBtn : public Button {
public:
    using Button::Button;
    std::string class_name() const override { return "TBitBtn"; }
    std::string glyph;
};

}  // namespace korva::ui
