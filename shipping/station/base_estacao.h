#pragma once
// What the station is built on: the module's plain base screen and its numeric edit and
// raised label.
#include "frame/controls/label_3d.h"
#include "frame/controls/num_edit.h"
#include "frame/forms/single_form.h"

namespace korva::shipping {

using BaseEstacao = frame::TF_Single_Form;
using TNumEdit = frame::TNumEdit;
using TLabel3D = frame::TLabel3D;

inline double ValorNumEdit(const TNumEdit& e) {
    return static_cast<double>(e.GetValue());
}

}  // namespace korva::shipping
