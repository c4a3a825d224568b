// What the station reads of the list of loads it was opened from.
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

bool TF_ExpedicaoNovoDetalhe::ImprimePesoBrutoRomaneio() const {
    return false;
}

int TF_ExpedicaoNovoDetalhe::VersaoControleEstoque() const {
    return 1;
}

}  // namespace korva::shipping
