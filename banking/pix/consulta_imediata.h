#pragma once
// What a title learns of its immediate charge: location, QR code and payment state.
#include <string>

#include "banking/pix/schemas.h"
#include "banking/pix_data.h"
#include "platform/core/date_time.h"

namespace korva::banking::pix {

struct TPagamentoPix {
    std::string endToEndId;
    double Valor = 0;
    core::DateTime DataHora;
    TACBrPIXStatusCobranca Status = stcNENHUM;
    std::string Retorno;  // the charge as JSON
};

class TConsultaImediata {
public:
    TQrCodePIX QrCodePIX;
    TACBrPIXCobCompleta CobCompleta;
    TPagamentoPix DadosPagamento;
    std::string ConsultaJson;
    std::string RetornoJson;
    // Why the query stopped; empty when it ran to the end.
    std::string Falha;
};

}  // namespace korva::banking::pix
