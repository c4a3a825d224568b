/*
 * Edits, deletes or displays one row of the caller's query, leaving the transactions to the base
 * class. Saving first lets the focused data edit deliver its text and run its exit handler, then
 * starts the transaction. Viewing uses the same screen with its save and insert controls switched
 * off.
 */
#include "frame/detail_grid2.h"

#include <utility>

#include "frame/detail_grid_texts.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

TF_DetailGrid2::TF_DetailGrid2(ui::Component* owner, db::Session& session)
    : DetailGridBase(owner, session) {
    set_name("F_DetailGrid2");
    B_Novo->set_hint("Grava e insere um novo registro");
    B_Grava->set_hint("Grava e fecha a tela");
    B_Sair->set_hint("Fechar a tela");
    siLang_F_DetailGrid2 = TradutorRegistro(*this, "siLang_F_DetailGrid2");
}

std::string TF_DetailGrid2::pergunta_gravar() const {
    return kPerguntaGravar[0];
}

void TF_DetailGrid2::FormCreate(ui::Component& Sender) {
    DetailGridBase::FormCreate(Sender);
    // Set after the base step, so the count starts at 0 whatever that step left in it.
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormShow(ui::Component&) {
    try {
        if (FirstTabField && FirstTabField->enabled() && FirstTabField->can_focus())
            FirstTabField->set_focus();
    } catch (const std::exception&) {
        // A field that cannot take the focus now leaves it where the form put it.
    }
}

void TF_DetailGrid2::Novo() {
    MainTable->insert();
}

void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    grava_transacao();
}

void TF_DetailGrid2::ExecutaOnExit() {
    auto* edit = dynamic_cast<ui::DBEdit*>(active_control());
    if (!edit) return;
    // The handler is detached before the focus is cleared and then called by hand; left attached,
    // it could run a second time when the edit loses the focus.
    ui::NotifyEvent handler = std::exchange(edit->on_exit, nullptr);
    try {
        set_active_control(nullptr);
        if (handler) handler(*edit);
    } catch (...) {
        // An exception from the handler also ends Grava before its transaction starts. The edit
        // gets its handler back first, so the next attempt runs it again.
        edit->on_exit = handler;
        throw;
    }
    edit->on_exit = handler;
    if (edit->can_focus()) set_active_control(edit);
}

void TF_DetailGrid2::antes_da_pergunta() {
    if (auto* edit = dynamic_cast<ui::DBEdit*>(active_control())) edit->update_record();
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable) {
    if (ui::message_dlg(app(), kPerguntaExcluir[0], ui::DialogType::Confirmation, ui::mb_yes_no) !=
        ui::ModalResult::Yes)
        return;
    exclui_transacao(MTable);
}

void TF_DetailGrid2::ConsultaRegistro(db::Query& MTable) {
    // MainTable borrows the caller's query and is not reset here, so the query must outlive the
    // screen's use of it.
    MainTable = &MTable;
    B_Grava->set_enabled(false);
    B_Novo->set_enabled(false);
    Grava1->set_enabled(false);
    Novo1->set_enabled(false);
    show_modal();
    B_Grava->set_enabled(true);
    B_Novo->set_enabled(true);
    Grava1->set_enabled(true);
    Novo1->set_enabled(true);
}

}  // namespace korva::frame
