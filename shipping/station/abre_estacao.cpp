/*
 * Shows the station modally for a list and reopens the list only after the station has been
 * released, whether it closed normally or threw.
 */
#include "shipping/station/abre_estacao.h"

#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

void AbreEstacao(TF_ExpedicaoNovo& lista) {
    ui::Owned<TF_ExpedicaoNovoDetalhe> estacao(
        ui::make<TF_ExpedicaoNovoDetalhe>(&lista.app(), lista.session()));
    F_ExpedicaoNovoDetalhe = estacao.get();
    estacao->set_caption("Detalhes da Expedição");
    // Set before show_modal because FormShow reads it to decide on the invoicing release panel.
    estacao->estado.Estorno = false;
    try {
        estacao->show_modal();
    } catch (...) {
        estacao.reset();
        lista.ReabreRomaneio();
        throw;
    }
    estacao.reset();
    lista.ReabreRomaneio();
}

}  // namespace korva::shipping
