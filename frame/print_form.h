#pragma once
// The base of report dialogs: view on screen, print, leave. The derived dialog's view and
// print handlers are kept at creation and wrapped, so that a click while the first report is
// still being produced is refused silently.
#include <string>

#include "platform/report/print_dialog.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
}  // namespace korva::ui

namespace korva::frame {

class TF_Print_Form : public ui::Form {
public:
    // session: where the print permission is read.
    TF_Print_Form(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Print_Form"; }

    // A view or print handler is running.
    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;

    ui::Panel* Panel_ToolBar;
    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Visualiza1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Sair1;
    // Page numbers allowed; B_ConfiguraClick opens it.
    report::PrintDialog* PrintDialog1;

    // Bound handlers; a derived dialog overrides the view and print ones (or binds the buttons
    // to handlers of its own before the screen is completed).
    virtual void FormCreate(ui::Component& Sender);
    virtual void FormShow(ui::Component& Sender);
    virtual void FormKeyPress(ui::Component& Sender, char32_t& Key);
    virtual void B_SairClick(ui::Component& Sender);
    virtual void B_VisualizaClick(ui::Component& /*Sender*/) {}
    virtual void B_ImprimeClick(ui::Component& /*Sender*/) {}
    // Opens PrintDialog1, for a derived dialog that binds a button to it.
    virtual void B_ConfiguraClick(ui::Component& Sender);

protected:
    db::Session& session() const { return session_; }

private:
    void VisualizaControlado(ui::Component& Sender);
    void ImprimeControlado(ui::Component& Sender);
    void controlado(const ui::NotifyEvent& handler, ui::Component& Sender);

    db::Session& session_;
};

}  // namespace korva::frame
