// Destination, order-category and weight-confirmation rules of a read box.
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

void TF_ExpedicaoNovoDetalhe::DefineConfirmacaoPesoTendal(const std::string&) {}

}  // namespace korva::shipping
