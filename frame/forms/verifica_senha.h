#pragma once
// The password re-check before a sensitive step at the station, and whether the user holds the
// release right (or the item-closing right) that the step needs.
#include <string>

#include "frame/forms/filter.h"
#include "frame/forms/login_controls.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva::frame {

class TF_Verifica_Senha : public TFilter, public LoginControls {
public:
    TF_Verifica_Senha(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Verifica_Senha"; }

    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void UsuarioExit(ui::Component& sender);
    virtual void UsuarioKeyDown(ui::Component& sender, int& key, ui::ShiftState shift);
    virtual void SenhaKeyDown(ui::Component& sender, int& key, ui::ShiftState shift);
    void B_OKClick(ui::Component& sender) override;

    // True when the typed user holds LIBERAR_EXPEDICAO (ENCERRAR_ITEM_EXPEDICAO with
    // encerra_item); false for anything but 1 or no employee of that user name.
    bool Usuario_Liberado();

    bool Conectou = false;
    bool encerra_item = false;
    db::Database Database_Login{"Database_Senha"};
    db::Query Query1;

private:
    db::Session& session_;
};

// Set by the callers while the dialog is open.
extern TF_Verifica_Senha* F_Verifica_Senha;

}  // namespace korva::frame
