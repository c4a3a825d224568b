#pragma once
// What the station is built on: the module's plain base screen and its numeric edit and
// raised label.
#include <stdexcept>
#include <string>

#include "frame/forms/single_form.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"

namespace korva::shipping {

using BaseEstacao = frame::TF_Single_Form;
using TNumEdit = ui::Edit;
using TLabel3D = ui::Label;

inline double ValorNumEdit(const TNumEdit& e) {
    try {
        return std::stod(e.text());
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace korva::shipping
