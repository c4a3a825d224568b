/*
 * Gives derived screens a toolbar strip with a placeholder title and a closing handler.
 */
#include "frame/forms/global_form.h"

namespace korva::frame {

TF_Global_Form::TF_Global_Form(ui::Component* owner) : Form(owner) {
    MontaToolbarStrip(*this, *this, "<Inserir um Título>", 26, 70);
}

void TF_Global_Form::B_SairClick(ui::Component&) {
    close();
}

}  // namespace korva::frame
