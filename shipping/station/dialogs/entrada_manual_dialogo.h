#pragma once
// The manual-entry form: the operator types a box's code and the station reads it as if the
// reader had sent it. The station opens it from its manual button and frees it when it closes;
// a reversal that reaches its count closes it too.
#include "platform/ui/form.h"

namespace korva::shipping {

class TF_ExpedicaoNovoManual : public ui::Form {
public:
    TF_ExpedicaoNovoManual(ui::Component* owner, ui::Application* app);
    std::string class_name() const override { return "TF_ExpedicaoNovoManual"; }
};

// The open instance, or null.
extern TF_ExpedicaoNovoManual* F_ExpedicaoNovoManual;

}  // namespace korva::shipping
