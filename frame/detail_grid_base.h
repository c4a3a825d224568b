#pragma once
// What the two record-editing screens share: the caller's query being edited, the rights read
// at each entry, the read-only mode that disables buttons, menu items and grids and puts them
// back, the save and delete transaction with the OnCommit hook, and the close question.
// TF_DetailGrid2 and TF_DetailGrid5 derive from it and differ where their handlers do.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/form.h"

namespace korva::db {
class Query;
class Session;
}  // namespace korva::db

namespace korva::ui {
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
}  // namespace korva::ui

namespace korva::frame {

// A control disabled by the read-only mode and its former state. Entry 0 holds only the
// screen's show handler while the mode has detached it.
struct TSavedObject {
    ui::Component* SavedObject = nullptr;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::NotifyEvent OnShow;
    ui::NotifyEvent OnEnter;
    ui::NotifyEvent OnExit;
    ui::KeyEvent OnKeyDown;
    // Expires when the control goes, so that a control freed meanwhile is not touched.
    std::weak_ptr<void> Vivo;
};
// Grows as a screen needs: entry 0 and one entry per recorded control.
using TSavedObjects = std::vector<TSavedObject>;

class DetailGridBase : public ui::Form {
public:
    // session: where the rights are read ("Data_Base").
    DetailGridBase(ui::Component* owner, db::Session& session);
    ~DetailGridBase() override;

    TSavedObjects SavedObjects;
    int32_t SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    db::Query* MainTable = nullptr;
    ui::Control* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs inside the save (false) or delete (true) transaction, after the cached updates were
    // applied and before the commit; raising rolls the transaction back.
    std::function<void(bool)> OnCommit;

    ui::Panel* Panel_ToolBar;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;

    // Entry points: each shows the screen modally and returns when it closes.
    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);

    // Puts MainTable into edit state; discards its cached updates.
    void Altera();
    void Cancela();

    // Bound handlers; a derived screen overrides one and calls the base's.
    virtual void FormActivate(ui::Component& Sender);
    virtual void FormClose(ui::Component& Sender, ui::CloseAction& Action);
    virtual void FormCreate(ui::Component& Sender);
    virtual void FormKeyPress(ui::Component& Sender, char32_t& Key);
    virtual void FormShow(ui::Component& Sender) = 0;
    virtual void B_NovoClick(ui::Component& Sender);
    virtual void B_GravaClick(ui::Component& Sender);
    virtual void B_SairClick(ui::Component& Sender);
    virtual void Novo1Click(ui::Component& Sender);
    virtual void Grava1Click(ui::Component& Sender);
    virtual void Sair1Click(ui::Component& Sender);

protected:
    db::Session& session() const { return session_; }
    // The screen's own operations, as each base declares them.
    virtual void novo_registro() = 0;
    virtual void grava_registro() = 0;
    // The close question in the screen's language.
    virtual std::string pergunta_gravar() const = 0;
    // Before a save from a button: the newer base finishes the focused edit there.
    virtual void antes_de_gravar() {}
    // Before the close question while editing: the focused edit's text must reach its field,
    // or a change typed there would close unasked and be lost.
    virtual void antes_da_pergunta() = 0;
    // The newer base sets its rights flags for the detail menu here.
    virtual void direitos_lidos() {}
    virtual void objetos_restaurados() {}
    // A menu item just disabled by the read-only mode.
    virtual void item_desabilitado(ui::MenuItem&) {}
    virtual void modo_leitura_concluido() {}

    // Reads the three rights into NO_Insert, NO_Update, NO_Delete.
    void le_direitos();
    // Posts, applies, runs OnCommit(false) and commits; on error rolls back, puts the row back
    // into edit state and raises again.
    void grava_transacao();
    // Deletes the current row of MTable in one transaction with OnCommit(true).
    void exclui_transacao(db::Query& MTable);
    // Shows the screen modally; afterwards, also when it fails to open, an edit or insert left
    // open is cancelled.
    void mostra_modal();

private:
    // The change, the cached updates applied and OnCommit in one transaction.
    void em_transacao(bool exclusao, const std::function<void()>& alteracao,
                      const std::function<void()>& ao_falhar);
    void restaura_objetos();
    void registra(ui::Component& c, bool enabled, bool read_only);

    db::Session& session_;
};

}  // namespace korva::frame
