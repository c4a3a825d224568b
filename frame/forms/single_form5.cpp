/*
 * Sets up the same kind of resizable screen on TF_Global_Form5, with Enter handled under the
 * Single5 rule. Sair1Click goes through B_Sair, and B_SairClick closes the form directly.
 */
#include "frame/forms/single_form5.h"

#include "frame/forms/enter_key.h"
#include "platform/ui/application.h"

namespace korva::frame {

TF_Single_Form5::TF_Single_Form5(ui::Component* owner) : TF_Global_Form5(owner) {
    set_border_style(ui::BorderStyle::Sizeable);
    set_border_icons(ui::bi_system_menu | ui::bi_minimize);
    set_key_preview(true);
    MontaLeaveControls(*this, *this, *this, "Fechar a tela", "&Sair");
    LigaEventosSingle(*this);
}

void TF_Single_Form5::FormCreate(ui::Component&) {
    app().process_messages();
}

void TF_Single_Form5::FormShow(ui::Component&) {}

void TF_Single_Form5::FormDestroy(ui::Component&) {}

void TF_Single_Form5::FormKeyPress(ui::Component&, char32_t& key) {
    TrataEnter(*this, key, EnterRule::Single5);
}

// The close happens here and not in the base class, so an override that skips this call must close
// the screen itself.
void TF_Single_Form5::B_SairClick(ui::Component&) {
    close();
}

void TF_Single_Form5::Sair1Click(ui::Component&) {
    B_Sair->click();
}

}  // namespace korva::frame
