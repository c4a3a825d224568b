#pragma once
// The error form: the handler of every unhandled exception. It asks the database for the text
// to show, shows it and lets the user copy both texts. A message of the online accounting
// ("CTB_ONLINE") lists the accounting inconsistencies instead.
#include <exception>
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/memo.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::db {
class Session;
}

namespace korva::frame {

class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(ui::Component* owner);
    std::string class_name() const override { return "TF_Erro"; }

    // The application's exception handler; returns once the user closed what it showed.
    void Translate(ui::Component& sender, const std::exception& e);

    void SpeedButton1Click(ui::Component& sender);
    void Copiarinformaestcnicas1Click(ui::Component& sender);

    ui::Image* Image1;
    ui::Image* Image2;
    ui::Memo* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;
    // The message of the last exception shown, exactly as raised.
    std::string sMensagemTecnica;

private:
    // Shows the text of `mensagem` with `mensagem` as the technical text.
    void Mostra(const std::string& mostrada, const std::string& tecnica);
    void ContabilizacaoOnline(db::Session& session, const std::string& mensagem);
};

}  // namespace korva::frame
