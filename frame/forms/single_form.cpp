/*
 * Sets up a resizable screen without a maximize button, puts the leave controls on it and then
 * connects the events. Sair1Click goes through B_Sair, while B_SairClick hands the leaving to
 * TF_Global_Form.
 */
#include "frame/forms/single_form.h"

#include "frame/forms/enter_key.h"
#include "platform/ui/application.h"

namespace korva::frame {

TF_Single_Form::TF_Single_Form(ui::Component* owner) : TF_Global_Form(owner) {
    set_border_style(ui::BorderStyle::Sizeable);
    set_border_icons(ui::bi_system_menu | ui::bi_minimize);
    set_key_preview(true);
    MontaLeaveControls(*this, *this, *this, "Cerra la pantalla", "&Salir");
    LigaEventosSingle(*this);
}

void TF_Single_Form::FormCreate(ui::Component&) {
    // Pending messages run here, so other handlers can run before a derived FormCreate that calls
    // this one first has done its own part.
    app().process_messages();
}

void TF_Single_Form::FormShow(ui::Component&) {}

void TF_Single_Form::FormDestroy(ui::Component&) {}

void TF_Single_Form::FormKeyPress(ui::Component&, char32_t& key) {
    TrataEnter(*this, key, EnterRule::Single);
}

void TF_Single_Form::B_SairClick(ui::Component& sender) {
    TF_Global_Form::B_SairClick(sender);
}

void TF_Single_Form::Sair1Click(ui::Component&) {
    B_Sair->click();
}

}  // namespace korva::frame
