/*
 * Edits, deletes or displays one row of the caller's query with translated prompts, and keeps a
 * detail grid's menu in line with the user's rights. The rights flags are copied when the rights
 * are read, consulted as menu items are disabled, and cleared when read-only mode has been set up.
 * Finishing the focused control hangs on the hooks for saving and for the prompt, not on Grava
 * itself.
 */
#include "frame/detail_grid5.h"

#include <utility>

#include "frame/detail_grid_texts.h"
#include "frame/ordem_coluna.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner, db::Session& session)
    : DetailGridBase(owner, session) {
    set_name("F_DetailGrid5");
    B_Novo->set_hint("Gravar e inserir um registro");
    B_Grava->set_hint("Gravar e fechar a tela");
    B_Sair->set_hint("Fechar a janela");
    Modifica1->set_shortcut(std::string_view("Enter"));
    siLang_F_DetailGrid5 = TradutorRegistro(*this, "siLang_F_DetailGrid5");
}

std::string TF_DetailGrid5::pergunta_gravar() const {
    return siLang_F_DetailGrid5->get_text("IDS_1");
}

void TF_DetailGrid5::FormCreate(ui::Component& Sender) {
    DetailGridBase::FormCreate(Sender);
    // Whatever control is active after the base step becomes the field that FormShow focuses each
    // time the screen appears.
    FirstTabField = active_control();
}

void TF_DetailGrid5::FormShow(ui::Component&) {
    if (FirstTabField && FirstTabField->can_focus()) FirstTabField->set_focus();
}

void TF_DetailGrid5::direitos_lidos() {
    SaveObjectsIns = NO_Insert;
    SaveObjectsUpd = NO_Update;
    SaveObjectsDel = NO_Delete;
}

void TF_DetailGrid5::objetos_restaurados() {
    SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
}

// If only NO_Update was set, Modifica1 stays disabled, while Adiciona1 and Exclui1 are enabled
// again.
void TF_DetailGrid5::item_desabilitado(ui::MenuItem& item) {
    // The detail grid's menu keeps what the user's rights still allow.
    if (&item == Adiciona1 && !SaveObjectsIns) item.set_enabled(true);
    if (&item == Modifica1 && !SaveObjectsUpd) item.set_enabled(true);
    if (&item == Exclui1 && !SaveObjectsDel) item.set_enabled(true);
}

void TF_DetailGrid5::modo_leitura_concluido() {
    // With the flags cleared, item_desabilitado would enable all three items again, so
    // direitos_lidos has to refill them before the rights count once more.
    objetos_restaurados();
}

void TF_DetailGrid5::Novo() {
    MainTable->insert();
}

void TF_DetailGrid5::Grava() {
    grava_transacao();
}

void TF_DetailGrid5::ExecutaOnExit() {
    // Remembered before the focus is cleared, because the active control is how the method finds
    // its way back. Unlike a data edit, another kind of control only loses and regains the focus.
    ui::Control* ativo = active_control();
    auto* edit = dynamic_cast<ui::DBEdit*>(ativo);
    ui::NotifyEvent handler;
    if (edit) handler = std::exchange(edit->on_exit, nullptr);
    try {
        set_active_control(nullptr);
        if (edit && handler) handler(*edit);
    } catch (...) {
        if (edit) edit->on_exit = handler;
        throw;
    }
    if (edit) edit->on_exit = handler;
    // The exit handler may have left the control unable to take the focus, hence the test.
    if (ativo && ativo->can_focus()) set_active_control(ativo);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno) {
    if (Pergunta)
        Retorno = static_cast<int>(ui::message_dlg(app(), siLang_F_DetailGrid5->get_text("IDS_0"),
                                                   ui::DialogType::Confirmation, ui::mb_yes_no));
    // With Pergunta false the caller's Retorno decides alone, so a caller can ask once and pass
    // the same answer for several rows.
    if (Retorno != static_cast<int>(ui::ModalResult::Yes)) return;
    exclui_transacao(MTable);
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& MTable) {
    MainTable = &MTable;
    // The states are read before anything is disabled, so a button that was already off when the
    // screen opened is still off after it closes.
    const bool grava = B_Grava->enabled(), novo = B_Novo->enabled();
    const bool grava1 = Grava1->enabled(), novo1 = Novo1->enabled();
    B_Grava->set_enabled(false);
    B_Novo->set_enabled(false);
    Grava1->set_enabled(false);
    Novo1->set_enabled(false);
    show_modal();
    B_Grava->set_enabled(grava);
    B_Novo->set_enabled(novo);
    Grava1->set_enabled(grava1);
    Novo1->set_enabled(novo1);
}

void TF_DetailGrid5::CliqueTitulo(ui::Column& Column) {
    OrdenaColunaPorLinhas(app(), Column);
}

}  // namespace korva::frame
