/*
 * Builds a maximized preview window in code and shows one report in it through a modal call.
 * Toolbar buttons, popup menu and zoom list act on the viewer, and the viewer's events refresh the
 * page box and the status line. The page box also serves as the keyboard control: while it has the
 * focus, its keys turn pages and scroll. Generation is requested when that box is first entered
 * after each showing, with Executed remembering that it was done.
 */
#include "frame/preview.h"

#include <utility>

#include "frame/visualizador.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

namespace {

// The zoom list's items, in order; the percentages follow the three named zooms.
const char* const kZooms[] = {"Largura da Página",
                              "Página Inteira",
                              "Tamanho Normal",
                              "10%",
                              "25%",
                              "50%",
                              "75%",
                              "100%",
                              "150%"};
constexpr int kPasso = 10;  // steps of a Page Up or Page Down

// The hint text is paired with set_show_hint here so that no toolbar button is left with a hint
// that is not enabled.
ui::SpeedButton* botao(ui::Control& pai, const char* nome, ui::Bounds b, const char* caption,
                       const char* hint) {
    auto* s = ui::add<ui::SpeedButton>(pai, nome, b, caption);
    s->set_hint(hint);
    s->set_show_hint(true);
    return s;
}

}  // namespace

TF_Preview::TF_Preview(ui::Component* owner) : Form(owner) {
    set_name("F_Preview");
    set_caption("Visualização");
    set_window_state(ui::WindowState::Maximized);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 1024, 768);

    auto* barra = ui::add<ui::Panel>(*this, "Panel_ToolBar", {0, 0, 1024, 36});
    barra->set_align(ui::Align::Top);
    B_Sair = botao(*barra, "B_Sair", {2, 4, 70, 28}, "&Sair", "Fechar a janela");
    B_Imprime = botao(*barra, "B_Imprime", {74, 4, 70, 28}, "&Imprime", "Imprimir o relatório");
    ui::add<ui::Label>(*barra, "Label1", {160, 10, 60, 16}, "Paginação");
    SpeedButton3 = botao(*barra, "SpeedButton3", {222, 4, 26, 28}, "", "Primeira página");
    SpeedButton3->glyph = "primeira";
    SpeedButton4 = botao(*barra, "SpeedButton4", {248, 4, 26, 28}, "", "Página anterior");
    SpeedButton4->glyph = "anterior";
    NumEdit1 = ui::add<TNumEdit>(*barra, "NumEdit1", {276, 8, 50, 21});
    NumEdit1->SetDecimals(0);
    NumEdit1->set_alignment(ui::Alignment::Center);
    NumEdit1->set_hint("Ir para a página ...");
    NumEdit1->set_tab_stop(true);
    SpeedButton5 = botao(*barra, "SpeedButton5", {328, 4, 26, 28}, "", "Próxima página");
    SpeedButton5->glyph = "proxima";
    SpeedButton6 = botao(*barra, "SpeedButton6", {354, 4, 26, 28}, "", "Última página");
    SpeedButton6->glyph = "ultima";
    ui::add<ui::Label>(*barra, "Label2", {400, 10, 40, 16}, "Zoom");
    AdrockComboBox1 = ui::add<ui::ComboBox>(*barra, "AdrockComboBox1", {440, 8, 140, 21});
    // The user can only pick from the list, not type, so the selected index can be used directly
    // as an index into kZooms.
    AdrockComboBox1->style = ui::ComboStyle::DropDownList;
    for (const char* z : kZooms)
        AdrockComboBox1->items.add(z);

    L_Status = ui::add<ui::Label>(*this, "L_Status", {0, 748, 1024, 20}, "...");
    L_Status->set_align(ui::Align::Bottom);
    // Toolbar, viewer and status line fill the designed height: 36 + 712 + 20 = 768.
    ppViewer1 = ui::add<TppViewer>(*this, "ppViewer1", {0, 36, 1024, 712});
    // The viewer takes the focus when the preview opens, so that the page box's first entry
    // is the user's.
    ppViewer1->set_tab_stop(true);
    ppViewer1->set_tab_order(0);

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    Imprime1 = ui::add_item(*PopupMenu1, "Imprime1", "Imprime", "Ctrl+P");
    IrParaPagina1 = ui::add_item(*PopupMenu1, "IrParaPagina1", "Ir para página ...", "Ctrl+G");
    Zoom1 = ui::add_item(*PopupMenu1, "Zoom1", "Zoom", "Ctrl+Z");
    Sair1 = ui::add_item(*PopupMenu1, "Sair1", "Sair", "Esc");
    set_popup_menu(PopupMenu1);

    // The handlers capture this form, so they must not run after it is destroyed. Print and exit
    // each use one handler for both the button and the menu item, which keeps the two ways alike.
    on_show = [this](ui::Component& s) { FormShow(s); };
    NumEdit1->on_enter = [this](ui::Component& s) { NumEdit1Enter(s); };
    NumEdit1->on_exit = [this](ui::Component& s) { NumEdit1Exit(s); };
    NumEdit1->on_key_down = [this](ui::Component& s, int& k, ui::ShiftState sh) {
        NumEdit1KeyDown(s, k, sh);
    };
    ppViewer1->on_page_change = [this](ui::Component& s) { ppViewer1PageChange(s); };
    ppViewer1->on_status_change = [this](ui::Component& s) { ppViewer1StatusChange(s); };
    AdrockComboBox1->on_change = [this](ui::Component& s) { AdrockComboBox1Change(s); };
    B_Imprime->on_click = [this](ui::Component& s) { B_ImprimeClick(s); };
    Imprime1->on_click = [this](ui::Component& s) { B_ImprimeClick(s); };
    B_Sair->on_click = [this](ui::Component& s) { B_SairClick(s); };
    Sair1->on_click = [this](ui::Component& s) { B_SairClick(s); };
    SpeedButton3->on_click = [this](ui::Component&) { ppViewer1->first_page(); };
    SpeedButton4->on_click = [this](ui::Component&) { ppViewer1->prior_page(); };
    SpeedButton5->on_click = [this](ui::Component&) { ppViewer1->next_page(); };
    SpeedButton6->on_click = [this](ui::Component&) { ppViewer1->last_page(); };
    // Moving the focus is all that is needed: the box's enter handler requests the generation if
    // it is still due, and Enter or leaving the box goes to the typed page.
    IrParaPagina1->on_click = [this](ui::Component&) { NumEdit1->set_focus(); };
    Zoom1->on_click = [this](ui::Component&) { AdrockComboBox1->set_focus(); };
}

// The report is handed over by address before the window opens, so the viewer already has it when
// the first events arrive. The caller keeps ownership and must keep the report alive while the
// viewer can still use it.
void TF_Preview::Execute(report::Report& Report) {
    ppViewer1->set_report(&Report);
    show_modal();
}

void TF_Preview::FormShow(ui::Component&) {
    // Cleared at every showing, so a form used for a second report requests its generation again.
    Executed = false;
    // Showing the first zoom is not a choice of the user: the viewer already starts there.
    ui::NotifyEvent troca = std::exchange(AdrockComboBox1->on_change, nullptr);
    // With the handler active, a change event here would move the focus to the page box and so
    // start the generation before the user's first entry.
    AdrockComboBox1->set_item_index(0);
    AdrockComboBox1->on_change = troca;
}

void TF_Preview::NumEdit1Enter(ui::Component&) {
    if (Executed) return;
    ppViewer1->gera();
    // Set only after gera() returns, so if it throws, the next entry into the box tries again.
    Executed = true;
}

int TF_Preview::pagina_digitada() const {
    // The cast drops any fraction, so 3.9 would give page 3. The number is not compared with the
    // page count here; it goes to goto_page() as it is.
    return static_cast<int>(NumEdit1->GetValue());
}

// Runs whenever the box loses the focus, even if nothing was typed. The page change handler writes
// the current page into the box, so an untouched box asks for the page already shown.
void TF_Preview::NumEdit1Exit(ui::Component&) {
    ppViewer1->goto_page(pagina_digitada());
}

void TF_Preview::NumEdit1KeyDown(ui::Component&, int& Key, ui::ShiftState Shift) {
    TppViewer& v = *ppViewer1;
    // An exact comparison: Ctrl together with Shift does not count as Ctrl, and Home or End then
    // stays within the page.
    const bool ctrl = Shift == ui::ss_ctrl;
    switch (Key) {
        case ui::keys::enter:
            v.goto_page(pagina_digitada());
            break;
        case ui::keys::prior:
            // Page Up first moves up within the page, by 80 units if the viewer's step is 8. Only
            // at the top does it go to the prior page, landing at its bottom so that reading
            // backwards continues without a gap.
            if (v.vertical_position() > 0) {
                v.scroll_vertical(-kPasso * v.step);
            } else {
                v.prior_page();
                v.scroll_to_bottom();
            }
            break;
        case ui::keys::next:
            // The mirror of Page Up: the page turns only once the bottom is reached. The turn
            // comes before the scroll because it is the new page that must start at its top.
            if (v.vertical_position() < v.vertical_bottom()) {
                v.scroll_vertical(kPasso * v.step);
            } else {
                v.next_page();
                v.scroll_to_top();
            }
            break;
        case ui::keys::end:
            // Ctrl moves between pages, while the plain key only scrolls the current one; Home
            // follows the same rule.
            if (ctrl)
                v.last_page();
            else
                v.scroll_to_bottom();
            break;
        case ui::keys::home:
            if (ctrl)
                v.first_page();
            else
                v.scroll_to_top();
            break;
        case ui::keys::left:
            v.scroll_horizontal(-v.step);
            break;
        case ui::keys::right:
            v.scroll_horizontal(v.step);
            break;
        // The arrow keys scroll by a single step and do not turn the page, unlike Page Up and Page
        // Down.
        case ui::keys::up:
            v.scroll_vertical(-v.step);
            break;
        case ui::keys::down:
            v.scroll_vertical(v.step);
            break;
        default:
            break;
    }
}

void TF_Preview::ppViewer1PageChange(ui::Component&) {
    // Keeps the box in step with the viewer however the page was changed, so a later Enter or exit
    // does not jump back to an old number.
    NumEdit1->set_text(std::to_string(ppViewer1->absolute_page_no()));
}

void TF_Preview::ppViewer1StatusChange(ui::Component&) {
    L_Status->set_caption(ppViewer1->status());
}

void TF_Preview::AdrockComboBox1Change(ui::Component&) {
    const int i = AdrockComboBox1->item_index();
    // The branches depend on the order of kZooms: three named zooms, then percentages. Index 6 is
    // "75%", and std::stoi reads 75 and stops at the percent sign. An index of -1, with nothing
    // selected, matches no branch and leaves the zoom unchanged. A new named zoom needs its own
    // branch, since std::stoi throws on text without a leading number.
    if (i == 0)
        ppViewer1->zoom_to_width();
    else if (i == 1)
        ppViewer1->zoom_to_page();
    else if (i == 2)
        ppViewer1->set_zoom_percentage(100);
    else if (i > 2)
        ppViewer1->set_zoom_percentage(std::stoi(kZooms[i]));
    // Returns the focus to the page box so that the paging and scrolling keys work right after a
    // zoom; this can also be the entry that requests the generation.
    if (NumEdit1->can_focus()) NumEdit1->set_focus();
}

void TF_Preview::B_ImprimeClick(ui::Component&) {
    ppViewer1->print();
}

void TF_Preview::B_SairClick(ui::Component&) {
    // Closing the window ends the modal loop, which lets Execute return to its caller.
    close();
}

}  // namespace korva::frame
