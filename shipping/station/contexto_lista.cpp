// What the station reads of the list of loads it was opened from.
#include "platform/db/field.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

bool TF_ExpedicaoNovoDetalhe::ImprimePesoBrutoRomaneio() const {
    if (F_ExpedicaoNovo == nullptr || !F_ExpedicaoNovo->Q_Parametros.active() ||
        F_ExpedicaoNovo->Q_Parametros.is_empty())
        return false;
    return F_ExpedicaoNovo->Q_Parametros.field_by_name("IMPRIME_PESO_BRUTO_ROMANEIO").as_float() ==
           1;
}

int TF_ExpedicaoNovoDetalhe::VersaoControleEstoque() const {
    return F_ExpedicaoNovo != nullptr ? F_ExpedicaoNovo->versao_controle_estoque : 0;
}

}  // namespace korva::shipping
