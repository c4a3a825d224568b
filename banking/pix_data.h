/*
 * Plain values passed between a title and its instant-payment operations: TEmissaoQrCode holds
 * what a request is built from, TQrCodePIX what comes back. Nothing is validated here.
 */
#pragma once
// Instant-payment data a title carries; the charges themselves are made elsewhere.
#include <string>

#include "platform/core/date_time.h"

namespace korva::banking {

struct TEmissaoQrCode {
    // The title's PIX operations act only when this is 1, so a default object requests nothing.
    int Gerar = 0;
    std::string ChavePIX;
    std::string RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    std::string ClientID, ClientSecret;
    std::string ArqChavePrivada, ArqCertificado;
    std::string CompradorDocumento, CompradorNome;
    core::DateTime Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    double ValorAbatimento = 0;
    int MultaModaliade = 0, JurosModaliade = 0, DescontoModaliade = 0;
    double MultaValorPerc = 0, JurosValorPerc = 0, DescontoValorPerc = 0;
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    std::string TXID;
    // Kept as text but read as a number before a location query; blank counts as 0.
    std::string idLocation;
    std::string Location;
};

struct TQrCodePIX {
    std::string idLocation, Location, QrCode, IdTX;
};

}  // namespace korva::banking
