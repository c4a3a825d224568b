#include "shipping/station/dialogs/entrada_manual_dialogo.h"

namespace korva::shipping {

TF_ExpedicaoNovoManual* F_ExpedicaoNovoManual = nullptr;

TF_ExpedicaoNovoManual::TF_ExpedicaoNovoManual(ui::Component* owner, ui::Application* app)
    : Form(owner, app) {
    set_name("F_ExpedicaoNovoManual");
}

}  // namespace korva::shipping
