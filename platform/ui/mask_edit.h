#pragma once
// An edit with an input mask (Edit::set_edit_mask), as the original's masked edit.
#include <string>

#include "platform/ui/edit.h"

namespace korva::ui {

class MaskEdit : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TMaskEdit"; }
};

}  // namespace korva::ui
