// Provisional bodies, until their units are merged.
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

void TF_ExpedicaoNovoDetalhe::AvancaPedidoExpedido(double) {}
void TF_ExpedicaoNovoDetalhe::Q_ItensAfterScroll(db::Query&) {}
}  // namespace korva::shipping
