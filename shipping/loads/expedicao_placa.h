#pragma once
// The truck plate ("Placa"): the operator types the plate and the dialog finds the truck's open
// entry weighing (tare taken, no gross yet, of the last 7 days), which the caller links to the
// load.
#include <string>

#include "frame/forms/filter.h"
#include "platform/core/value.h"
#include "platform/ui/label.h"
#include "platform/ui/mask_edit.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

class TF_ExpedicaoPlaca : public frame::TFilter {
public:
    TF_ExpedicaoPlaca(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoPlaca"; }

    void B_OKClick(ui::Component& sender) override;
    void B_CancelaClick(ui::Component& sender) override;
    virtual void MaskEdit1KeyDown(ui::Component& sender, int& key, ui::ShiftState shift);

    core::Value sequencial_romaneio;
    core::Value id_pesagem;  // null when none was found
    bool pesagem_ok = false;
    bool cancelou = false;

    ui::Label* Label1;
    ui::MaskEdit* MaskEdit1;

private:
    db::Session& session_;
};

}  // namespace korva::shipping
