/*
 * Runs a modal screen that creates or edits one record in a query supplied by the caller.
 * NovoRegistro and AlteraRegistro store that query in MainTable, read the rights and prepare the
 * controls before showing; the handlers then work on MainTable. grava_transacao and
 * exclui_transacao share em_transacao, which keeps the cached updates until the database has
 * committed. Without the update right, activation switches the controls to read-only and records
 * their state in SavedObjects, and the next NovoRegistro puts it back.
 */
#include "frame/detail_grid_base.h"

#include "frame/dataset_routines.h"
#include "frame/direitos.h"
#include "frame/forms/enter_key.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

namespace {

bool editando(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

}  // namespace

DetailGridBase::DetailGridBase(ui::Component* owner, db::Session& session)
    : Form(owner), session_(session) {
    set_border_icons(ui::bi_system_menu | ui::bi_minimize);
    set_key_preview(true);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 500, 350);

    Panel_ToolBar = ui::add<ui::Panel>(*this, "Panel_ToolBar", {0, 0, 500, 30});
    Panel_ToolBar->set_align(ui::Align::Top);
    Panel_ToolBar->bevel_outer = ui::BevelCut::None;
    B_Novo = ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Novo", {2, 2, 70, 26}, "&Novo");
    B_Grava = ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Grava", {72, 2, 70, 26}, "&Grava");
    B_Sair = ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Sair", {142, 2, 70, 26}, "&Sair");

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    Novo1 = ui::add_item(*PopupMenu1, "Novo1", "&Novo", "Ins");
    Grava1 = ui::add_item(*PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
    Sair1 = ui::add_item(*PopupMenu1, "Sair1", "&Sair", "Esc");
    set_popup_menu(PopupMenu1);

    PopupMenu2 = ui::make<ui::PopupMenu>(this);
    PopupMenu2->set_name("PopupMenu2");
    Adiciona1 = ui::add_item(*PopupMenu2, "Adiciona1", "&Adiciona", "Ins");
    Modifica1 = ui::add_item(*PopupMenu2, "Modifica1", "&Modifica", "Alt+Enter");
    Exclui1 = ui::add_item(*PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del");

    // Each lambda calls a virtual method, so an override in a derived screen runs without binding
    // the event again.
    on_activate = [this](ui::Component& s) { FormActivate(s); };
    on_close = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
    on_create = [this](ui::Component& s) { FormCreate(s); };
    on_key_press = [this](ui::Component& s, char32_t& k) { FormKeyPress(s, k); };
    on_show = [this](ui::Component& s) { FormShow(s); };
    B_Novo->on_click = [this](ui::Component& s) { B_NovoClick(s); };
    B_Grava->on_click = [this](ui::Component& s) { B_GravaClick(s); };
    B_Sair->on_click = [this](ui::Component& s) { B_SairClick(s); };
    Novo1->on_click = [this](ui::Component& s) { Novo1Click(s); };
    Grava1->on_click = [this](ui::Component& s) { Grava1Click(s); };
    Sair1->on_click = [this](ui::Component& s) { Sair1Click(s); };
}

DetailGridBase::~DetailGridBase() = default;

// --- rights and the read-only mode -----------------------------------------------------------

void DetailGridBase::le_direitos() {
    // The flags are overwritten at each entry, so a screen shown repeatedly does not keep the
    // rights of an earlier opening.
    const DireitosRegistro d = LeDireitosRegistro(session_);
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

// Stops at SavedObjectsCount because the vector can be longer and hold leftovers from an earlier
// opening. The count is left as it is; the caller resets it.
void DetailGridBase::restaura_objetos() {
    for (int32_t i = 0; i < SavedObjectsCount && i < static_cast<int32_t>(SavedObjects.size());
         ++i) {
        TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
        if (i == 0) {
            on_show = s.OnShow;
            continue;
        }
        // The weak pointer is tested before the raw one is used: a control freed since the
        // recording leaves SavedObject dangling.
        if (s.Vivo.expired() || !s.SavedObject) continue;
        if (s.SavedClass == "TSpeedButton")
            static_cast<ui::Control*>(s.SavedObject)->set_enabled(s.Enabled);
        else if (s.SavedClass == "TMenuItem")
            static_cast<ui::MenuItem*>(s.SavedObject)->set_enabled(s.Enabled);
        else if (s.SavedClass == "TDBGrid")
            static_cast<ui::Control*>(s.SavedObject)->set_read_only(s.ReadOnly);
    }
}

void DetailGridBase::registra(ui::Component& c, bool enabled, bool read_only) {
    TSavedObject s;
    s.SavedObject = &c;
    s.SavedClass = c.class_name();
    s.Enabled = enabled;
    s.ReadOnly = read_only;
    s.Vivo = c.alive();
    // Slots from an earlier opening are reused, and the vector grows only when the count has
    // reached its size: with one slot and a count of 1 it becomes two long, the entry goes to
    // index 1 and the count becomes 2.
    if (SavedObjects.size() <= static_cast<size_t>(SavedObjectsCount))
        SavedObjects.resize(static_cast<size_t>(SavedObjectsCount) + 1);
    SavedObjects[static_cast<size_t>(SavedObjectsCount)] = std::move(s);
    ++SavedObjectsCount;
}

// Switches to read-only mode once per opening, when AlteraRegistro has set SaveObjectsNow.
void DetailGridBase::FormActivate(ui::Component&) {
    if (!SaveObjectsNow) return;
    // A read-only opening not yet undone is undone first: recording the controls again while
    // they are disabled would keep them disabled after the next new record.
    if (SavedObjectsCount > 0) restaura_objetos();
    // The show handler has run for this showing; it is kept aside until the mode is undone.
    if (SavedObjects.empty()) SavedObjects.resize(1);
    SavedObjects[0] = TSavedObject{};
    SavedObjects[0].OnShow = on_show;
    on_show = nullptr;
    SavedObjectsCount = 1;
    // Only these exact classes count: a derived control class is left alone.
    for (ui::Component* c : components()) {
        const std::string cls = c->class_name();
        // B_Sair and, below, Sair1 are left out so that the user can still leave the screen.
        if (cls == "TSpeedButton" && c != B_Sair) {
            auto* b = static_cast<ui::Control*>(c);
            // Recorded before the button is disabled; the other way round, the restore would bring
            // back a disabled button.
            registra(*c, b->enabled(), b->read_only());
            b->set_enabled(false);
        } else if (cls == "TMenuItem" && c != Sair1) {
            auto* m = static_cast<ui::MenuItem*>(c);
            registra(*c, m->enabled(), false);
            m->set_enabled(false);
            item_desabilitado(*m);
        } else if (cls == "TDBGrid") {
            auto* g = static_cast<ui::Control*>(c);
            registra(*c, g->enabled(), g->read_only());
            g->set_read_only(true);
        }
    }
    // Cleared so that a further activation does not record the disabled controls as their normal
    // state.
    SaveObjectsNow = false;
    modo_leitura_concluido();
}

// --- entry points ----------------------------------------------------------------------------

void DetailGridBase::mostra_modal() {
    // Also when the screen fails to open: the caller's query is not left in insert state.
    try {
        show_modal();
    } catch (...) {
        if (MainTable && editando(*MainTable)) MainTable->cancel();
        throw;
    }
    if (MainTable && editando(*MainTable)) MainTable->cancel();
}

void DetailGridBase::NovoRegistro(db::Query& MTable) {
    MainTable = &MTable;
    le_direitos();
    // Undoes a read-only opening before the new record is made. Zeroing the count then keeps a
    // later activation from restoring the same entries again.
    restaura_objetos();
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    objetos_restaurados();
    MainTable = &MTable;
    novo_registro();
    mostra_modal();
}

void DetailGridBase::AlteraRegistro(db::Query& MTable) {
    MainTable = &MTable;
    le_direitos();
    // A read-only opening leaves on_show detached. It is put back so that the show handler runs
    // for this showing too, and FormActivate detaches it again if the mode applies.
    if (!on_show && !SavedObjects.empty()) on_show = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    direitos_lidos();
    // Edit state is requested with or without the update right; mostra_modal cancels an edit still
    // open after closing.
    Altera();
    mostra_modal();
}

// --- record operations -----------------------------------------------------------------------

void DetailGridBase::Altera() {
    if (MainTable) MainTable->edit();
}

void DetailGridBase::Cancela() {
    if (MainTable) MainTable->cancel_updates();
}

void DetailGridBase::em_transacao(bool exclusao, const std::function<void()>& alteracao,
                                  const std::function<void()>& ao_falhar) {
    db::Database& base = MainTable->database();
    // A transaction already open is committed here too.
    if (!base.in_transaction()) base.start_transaction();
    try {
        alteracao();
        MainTable->apply_updates();
        if (OnCommit) OnCommit(exclusao);
        // Skipped if the change or the hook has already ended the transaction.
        if (base.in_transaction()) base.commit();
    } catch (...) {
        if (base.in_transaction()) base.rollback();
        // Runs after the rollback and makes the query usable again: back to edit state for a save,
        // cached updates dropped for a delete.
        ao_falhar();
        throw;
    }
    // The cache is emptied only after the commit; doing it earlier would lose the pending changes
    // if the commit failed.
    MainTable->commit_updates();
}

void DetailGridBase::grava_transacao() {
    em_transacao(
        false, [this] { MainTable->post(); }, [this] { MainTable->edit(); });
}

void DetailGridBase::exclui_transacao(db::Query& MTable) {
    MainTable = &MTable;
    em_transacao(
        true, [this] { MainTable->delete_record(); }, [this] { Cancela(); });
}

// --- handlers --------------------------------------------------------------------------------

void DetailGridBase::FormCreate(ui::Component&) {
    // Replaces a hook assigned before this handler ran, so a screen's own OnCommit has to be set
    // afterwards.
    OnCommit = [](bool) {};
}

void DetailGridBase::B_NovoClick(ui::Component& Sender) {
    antes_de_gravar();
    // An exception from the save skips novo_registro, so the unsaved record is not replaced by a
    // new one.
    grava_registro();
    novo_registro();
    // The next new record starts like the first.
    if (on_show) on_show(Sender);
}

void DetailGridBase::B_GravaClick(ui::Component&) {
    antes_de_gravar();
    grava_registro();
    close();
}

void DetailGridBase::B_SairClick(ui::Component&) {
    close();
}

void DetailGridBase::Novo1Click(ui::Component&) {
    B_Novo->click();
}

void DetailGridBase::Grava1Click(ui::Component&) {
    B_Grava->click();
}

void DetailGridBase::Sair1Click(ui::Component&) {
    B_Sair->click();
}

void DetailGridBase::FormKeyPress(ui::Component&, char32_t& Key) {
    TrataEnter(*this, Key, EnterRule::Filter);
}

void DetailGridBase::FormClose(ui::Component&, ui::CloseAction& Action) {
    if (!MainTable) return;
    // Without the update right a changed record is never saved from here, but a new record
    // typed by a user who may insert is asked about like any other.
    if (NO_Update && MainTable->state() != db::DataSetState::Insert) return;
    if (editando(*MainTable)) antes_da_pergunta();
    // A query that does not cache its updates closes without a question, and mostra_modal then
    // cancels an open edit.
    if (!MainTable->cached_updates) return;
    if (!MainTable->updates_pending() && !DataSetAlterado(MainTable)) return;
    const ui::ModalResult r = ui::message_dlg(app(), pergunta_gravar(),
                                              ui::DialogType::Confirmation, ui::mb_yes_no_cancel);
    if (r == ui::ModalResult::Cancel) {
        Action = ui::CloseAction::None;
    } else if (r == ui::ModalResult::Yes) {
        grava_registro();
    } else {
        // An answer other than Yes or Cancel drops the cached updates and lets the screen close.
        Cancela();
    }
}

}  // namespace korva::frame
