/*
 * Builds a small dialog whose view and print buttons each start a report, and refuses a second
 * start while one is in progress. The constructor binds the buttons to virtual handlers; on
 * creation those bindings are saved and replaced by wrappers, and both wrappers go through one
 * routine that holds the shared running flag. At each showing the print permission decides whether
 * the two buttons are enabled.
 */
#include "frame/print_form.h"

#include "frame/forms/enter_key.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

TF_Print_Form::TF_Print_Form(ui::Component* owner, db::Session& session)
    : Form(owner), session_(session) {
    set_name("F_Print_Form");
    set_caption("Relatorio");
    set_border_style(ui::BorderStyle::Single);
    set_border_icons(ui::bi_system_menu);
    set_key_preview(true);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 420, 250);

    Panel_ToolBar = ui::add<ui::Panel>(*this, "Panel_ToolBar", {0, 0, 420, 30});
    Panel_ToolBar->set_align(ui::Align::Top);
    Panel_ToolBar->bevel_outer = ui::BevelCut::None;
    B_Visualiza =
        ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Visualiza", {2, 2, 87, 26}, "&Visualiza");
    B_Visualiza->set_hint("Exibe o relatório no vídeo");
    B_Imprime = ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Imprime", {89, 2, 87, 26}, "&Imprime");
    B_Imprime->set_hint("Imprime o relatório");
    B_Sair = ui::add<ui::SpeedButton>(*Panel_ToolBar, "B_Sair", {184, 2, 87, 26}, "&Sair");
    B_Sair->set_hint("Fecha a tela");

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    Visualiza1 = ui::add_item(*PopupMenu1, "Visualiza1", "&Visualiza", "Ctrl+L");
    Imprime1 = ui::add_item(*PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
    Sair1 = ui::add_item(*PopupMenu1, "Sair1", "&Sair", "Esc");
    set_popup_menu(PopupMenu1);
    PrintDialog1 = ui::make<report::PrintDialog>(this);
    PrintDialog1->set_name("PrintDialog1");
    PrintDialog1->allow_pages = true;

    // The lambdas call virtual methods through this, so a derived dialog's override runs although
    // the binding is made in the base constructor.
    on_create = [this](ui::Component& s) { FormCreate(s); };
    on_show = [this](ui::Component& s) { FormShow(s); };
    on_key_press = [this](ui::Component& s, char32_t& k) { FormKeyPress(s, k); };
    B_Visualiza->on_click = [this](ui::Component& s) { B_VisualizaClick(s); };
    B_Imprime->on_click = [this](ui::Component& s) { B_ImprimeClick(s); };
    B_Sair->on_click = [this](ui::Component& s) { B_SairClick(s); };
}

// Whatever the buttons are bound to at this moment becomes the wrapped handler; a binding made
// later would replace the wrapper and lose the guard. Running this twice would save the wrappers
// themselves, and a click would then meet its own flag and be refused.
void TF_Print_Form::FormCreate(ui::Component&) {
    app().process_messages();
    EventoVisualizaFilho = B_Visualiza->on_click;
    EventoImprimeFilho = B_Imprime->on_click;
    B_Visualiza->on_click = [this](ui::Component& s) { VisualizaControlado(s); };
    B_Imprime->on_click = [this](ui::Component& s) { ImprimeControlado(s); };
    BotaoClicado = false;
}

void TF_Print_Form::controlado(const ui::NotifyEvent& handler, ui::Component& Sender) {
    // An edit with the focus hands its text over first.
    set_active_control(nullptr);
    // Tested before the flag is set and outside the try, so a refused click leaves the running
    // handler's flag alone.
    if (BotaoClicado) core::abort_silently();
    BotaoClicado = true;
    try {
        if (handler) handler(Sender);
    } catch (...) {
        // Without this reset a failed report would leave both buttons refusing later clicks.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form::VisualizaControlado(ui::Component& Sender) {
    controlado(EventoVisualizaFilho, Sender);
}

void TF_Print_Form::ImprimeControlado(ui::Component& Sender) {
    controlado(EventoImprimeFilho, Sender);
}

void TF_Print_Form::FormShow(ui::Component&) {
    // The permission is looked up under the form's current name, so a derived dialog that calls
    // set_name is checked under its own.
    const bool pode = PermissaoAcesso(session_, "print", name());
    B_Imprime->set_enabled(pode);
    B_Visualiza->set_enabled(pode);
}

void TF_Print_Form::FormKeyPress(ui::Component&, char32_t& Key) {
    TrataEnter(*this, Key, EnterRule::Single);
}

void TF_Print_Form::B_SairClick(ui::Component&) {
    close();
}

void TF_Print_Form::B_ConfiguraClick(ui::Component&) {
    PrintDialog1->execute();
}

}  // namespace korva::frame
