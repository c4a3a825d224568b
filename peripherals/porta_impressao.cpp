/*
 * Lets the user pick a printer port by name and keeps the choice in the local port file. The
 * constructor builds the controls and the fixed list of ports, showing the form fills the box from
 * the stored line, and OK writes the box's text back and closes. Both directions map
 * kArquivoPortaLocal the same way, so they reach the same file.
 */
#include "peripherals/porta_impressao.h"

#include <filesystem>

#include "peripherals/arquivos_porta.h"
#include "platform/io/path_map.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"

namespace korva::peripherals {

TF_PortaImpressao* F_PortaImpressao = nullptr;

TF_PortaImpressao::TF_PortaImpressao(ui::Component* owner) : TF_Single_Form5(owner) {
    set_name("F_PortaImpressao");
    set_caption("Porta Impressão");
    set_bounds(0, 0, 260, 130);
    F_PortaImpressao = this;
    b_OK = ui::add<ui::SpeedButton>(*ToolBar1, "b_OK", {0, 0, 70, 26}, "&OK");
    b_OK->set_hint("Confirma a Porta de Impressão");
    b_OK->set_show_hint(true);
    b_OK->on_click = [this](ui::Component& s) { b_OKClick(s); };
    // b_OK takes the first 70 pixels of the toolbar, so the inherited button starts where it ends.
    B_Sair->set_left(70);
    GroupBox1 = ui::add<ui::GroupBox>(*this, "GroupBox1", {8, 44, 240, 50}, "Porta");
    ComboBox1 = ui::add<ui::ComboBox>(*GroupBox1, "ComboBox1", {10, 18, 220, 21});
    for (const char* porta : {"PRN", "TSPRN", "GENERIC", "LPT1", "LPT2", "LPT3", "LPT4", "COM1",
                              "COM2", "COM3", "COM4"})
        ComboBox1->items.add(porta);
}

TF_PortaImpressao::~TF_PortaImpressao() {
    // Cleared only if it still points here: destroying an older form must not drop the pointer to
    // a newer one.
    if (F_PortaImpressao == this) F_PortaImpressao = nullptr;
}

void TF_PortaImpressao::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
    const std::string caminho = io::PathMap().map(kArquivoPortaLocal);
    // With no stored file the box keeps the text it had.
    if (std::filesystem::exists(caminho)) ComboBox1->set_text(LerPortaImpressaoLinha(caminho));
}

void TF_PortaImpressao::b_OKClick(ui::Component&) {
    if (ComboBox1->text().empty()) {
        ui::message_dlg(app(), "A porta de impressão não foi selecionada!", ui::DialogType::Error,
                        ui::mb_ok);
        core::abort_silently();
    }
    GravaPortaImpressaoLinha(io::PathMap().map(kArquivoPortaLocal), ComboBox1->text());
    close();
}

}  // namespace korva::peripherals
