// The station's orders, items and item closing.
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

void TF_ExpedicaoNovoDetalhe::Q_PedidosAfterScroll(db::Query&) {}

void TF_ExpedicaoNovoDetalhe::AtualizaTotalizacaoRomaneio() {}

}  // namespace korva::shipping
