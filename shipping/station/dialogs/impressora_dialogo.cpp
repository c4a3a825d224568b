#include "shipping/station/dialogs/impressora_dialogo.h"

#include "peripherals/arquivos_porta.h"
#include "peripherals/portas_periferico.h"
#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/label.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalheImpressora::TF_ExpedicaoNovoDetalheImpressora(ui::Component* owner,
                                                                     std::string& porta)
    : TF_Single_Form5(owner), porta_(porta) {
    set_name("F_ExpedicaoNovoDetalheImpressora");
    set_caption("Impressora");
    Label1 = ui::add<ui::Label>(*this, "Label1", {8, 48, 110, 13});
    Label1->set_caption("Porta Impressora");
    ComboBox1 = ui::add<ui::ComboBox>(*this, "ComboBox1", {120, 44, 120, 21});
    for (const char* p : {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"})
        ComboBox1->items.add(p);
    ComboBox1->on_change = [this](ui::Component& s) { ComboBox1Change(s); };
    // Chained after the base's own close handler.
    ui::CloseEvent base = on_close;
    on_close = [this, base](ui::Component& s, ui::CloseAction& a) {
        if (base) base(s, a);
        FormClose(s);
    };
}

void TF_ExpedicaoNovoDetalheImpressora::FormShow(ui::Component& Sender) {
    TF_Single_Form5::FormShow(Sender);
    inicial_ = porta_;
    ComboBox1->set_text(porta_);
}

void TF_ExpedicaoNovoDetalheImpressora::ComboBox1Change(ui::Component&) {
    porta_ = ComboBox1->text();
}

// The file and section the list reads its label-printer port from when it next shows. Only a
// port the operator chose is stored: one left as it was stays the device parameters' (which
// the list then keeps), and an emptied combo names no port at all.
void TF_ExpedicaoNovoDetalheImpressora::FormClose(ui::Component&) {
    if (core::trim(porta_).empty()) porta_ = inicial_;
    if (porta_ == inicial_) return;
    peripherals::GravaPortaImpressora(
        peripherals::PastaTemporariaSistema() + peripherals::kArquivoPorta, porta_);
}

}  // namespace korva::shipping
