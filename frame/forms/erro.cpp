/*
 * Turns an unhandled exception into something the user can read and copy. Translate is the entry:
 * it takes the raw message, sends online accounting errors to ContabilizacaoOnline and passes the
 * rest through the database's translation to Mostra. Mostra keeps the raw text in
 * sMensagemTecnica, which the copy item of the popup menu puts on the clipboard beside the
 * displayed text. When the database fails during this work, the raw message is shown instead.
 */
#include "frame/forms/erro.h"

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/forms/inconsistencia_contabil.h"
#include "frame/library.h"
#include "platform/db/oracle/errors.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_list.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {

namespace {

// Binds the message as a parameter, so quotes inside it cannot break the statement. Errors are
// left to the caller, which then keeps the untranslated text.
std::string traduz(db::Session& session, const std::string& mensagem) {
    db::Query q(session, kDataBase);
    q.sql().add("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.param_by_name("1").set_as_string(mensagem);
    q.open();
    return q.field_by_name("mensagem").as_string();
}

void executa(db::Session& session, const std::string& bloco) {
    db::Query q(session, kDataBase);
    q.sql().add(bloco);
    q.execute();
}

}  // namespace

TF_Erro::TF_Erro(ui::Component* owner) : Form(owner) {
    set_name("F_Erro");
    set_caption("Mensagem");
    set_border_style(ui::BorderStyle::None);
    set_position(ui::FormPosition::ScreenCenter);
    set_color(ui::colors::white);
    set_bounds(0, 0, 420, 220);
    Image1 = ui::add<ui::Image>(*this, "Image1", {0, 0, 420, 220});
    Image1->set_align(ui::Align::Client);
    Image1->stretch = true;
    Image2 = ui::add<ui::Image>(*this, "Image2", {16, 16, 48, 48});
    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    Copiarinformaestcnicas1 =
        ui::add_item(*PopupMenu1, "Copiarinformaestcnicas1", "Copiar informações técnicas");
    Fechar1 = ui::add_item(*PopupMenu1, "Fechar1", "Fechar", "Enter");
    Memo1 = ui::add<ui::Memo>(*this, "Memo1", {80, 16, 320, 150});
    Memo1->set_read_only(true);
    Memo1->border_style = ui::EditBorderStyle::None;
    Memo1->set_color(ui::colors::white);
    Memo1->font().color = ui::colors::navy;
    Memo1->set_popup_menu(PopupMenu1);
    SpeedButton1 = ui::add<ui::SpeedButton>(*this, "SpeedButton1", {170, 180, 80, 25}, "&OK");
    SpeedButton1->flat = true;
    SpeedButton1->font().style = ui::fs_bold;
    SpeedButton1->font().color = ui::colors::navy;
    SpeedButton1->on_click = [this](ui::Component& s) { SpeedButton1Click(s); };
    // The item carries the Enter shortcut and shares the button's handler, so the key and the
    // click end the form the same way.
    Fechar1->on_click = [this](ui::Component& s) { SpeedButton1Click(s); };
    Copiarinformaestcnicas1->on_click = [this](ui::Component& s) {
        Copiarinformaestcnicas1Click(s);
    };
}

void TF_Erro::SpeedButton1Click(ui::Component&) {
    set_modal_result(ui::ModalResult::Ok);
}

void TF_Erro::Copiarinformaestcnicas1Click(ui::Component&) {
    ui::StringList l;
    l.add("****** Mensagem Exibida ******");
    l.add(Memo1->text());
    l.add("");
    l.add("****** Mensagem Técnica ******");
    l.add(sMensagemTecnica);
    app().set_clipboard_text(l.text());
}

void TF_Erro::Mostra(const std::string& mostrada, const std::string& tecnica) {
    // Both texts are stored before the modal check, so a copy made after a nested error holds the
    // newest message.
    sMensagemTecnica = tecnica;
    Memo1->set_text(mostrada);
    if (modal()) {
        // An error raised while the form is up: shown over it in a plain dialog.
        ui::message_dlg(app(), mostrada, ui::DialogType::Error, ui::mb_ok);
        return;
    }
    show_modal();
}

void TF_Erro::Translate(ui::Component&, const std::exception& e) {
    // A database error is shown with the server's own message and detail.
    const auto* banco = dynamic_cast<const db::DatabaseError*>(&e);
    const std::string mensagem = banco != nullptr ? banco->full_text() : e.what();
    // Without a data module there is no session: the message is then shown untranslated, even one
    // that mentions CTB_ONLINE.
    db::Session* session = DataModule_Library ? &DataModule_Library->Session : nullptr;
    if (mensagem.find("CTB_ONLINE") != std::string::npos && session) {
        ContabilizacaoOnline(*session, mensagem);
        return;
    }
    std::string mostrada = mensagem;
    if (session) {
        try {
            std::string traduzida = traduz(*session, mensagem);
            // An empty translation counts as none and leaves the raw message in place.
            if (!traduzida.empty()) mostrada = traduzida;
        } catch (const ui::UnexpectedInteraction&) {
            throw;
        } catch (const std::exception&) {
            // The database may be out of reach right now: the message is shown as raised.
        }
    }
    Mostra(mostrada, mensagem);
}

// Works in three steps: record the inconsistencies, list them until the user closes the list, then
// clear them. The list has to come before the clearing, which deletes the rows it reads.
void TF_Erro::ContabilizacaoOnline(db::Session& session, const std::string& mensagem) {
    bool falhou = false;
    try {
        executa(session, "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
        ui::Owned<TF_ProcessarContabilizacaoInconsistencia> lista(
            ui::make<TF_ProcessarContabilizacaoInconsistencia>(&app(), session));
        lista->Q_Inconsistencia.close();
        lista->Q_Inconsistencia.open();
        if (!lista->Q_Inconsistencia.is_empty()) lista->show_modal();
    } catch (const ui::UnexpectedInteraction&) {
        throw;
    } catch (const std::exception&) {
        falhou = true;
    }
    // A separate try, so that the rows are cleared even when recording or listing failed with an
    // ordinary exception.
    try {
        executa(session,
                "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    } catch (const std::exception&) {
        falhou = true;
    }
    // Whatever failed on the way, the user still learns of the original error.
    if (falhou) Mostra(mensagem, mensagem);
}

}  // namespace korva::frame
