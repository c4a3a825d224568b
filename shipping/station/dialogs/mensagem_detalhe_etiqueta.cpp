#include "shipping/station/dialogs/mensagem_detalhe_etiqueta.h"

namespace korva::shipping {

TF_MensagemExpedicaoNovoDetalheEtiqueta* F_MensagemExpedicaoNovoDetalheEtiqueta = nullptr;

TF_MensagemExpedicaoNovoDetalheEtiqueta::TF_MensagemExpedicaoNovoDetalheEtiqueta(
    ui::Component* owner)
    : Form(owner) {
    set_name("F_MensagemExpedicaoNovoDetalheEtiqueta");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
}

}  // namespace korva::shipping
