#pragma once
// An edit with an input mask.
#include <string>

#include "platform/ui/edit.h"

namespace korva::ui {

// An edit with an input mask ("!99/99/0000;1;_"): the mask is carried for drawing and
// validation; typed characters fill the text.
class MaskEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TMaskEdit"; }
    std::string edit_mask;
};

}  // namespace korva::ui
