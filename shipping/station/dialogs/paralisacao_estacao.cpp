// The station's stoppage: the stoppage screen on the current order, owned by the station.
#include "platform/ui/builder.h"
#include "shipping/loads/paralisacao.h"
#include "shipping/station/dialogs/dialogos_estacao.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

void DialogosEstacao::MostraParalisacao(double sequencial_pedido) {
    auto tela = ui::make_owned<TF_ExpedicaoParalisacao>(&e_, e_.Sessao());
    tela->vSequencialPedido = sequencial_pedido;
    tela->show_modal();
}

}  // namespace korva::shipping
