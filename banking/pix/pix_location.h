#pragma once
// The routines a title's PIX operations run: each configures a client for bank 341, makes one
// charge, location or query, and frees the client. Other banks get empty results.
#include <string>

#include "banking/pix/pix_cd.h"
#include "banking/pix/schemas.h"
#include "platform/core/date_time.h"

namespace korva::banking::pix {

struct TConfiguracaoPix {
    std::string ChavePIX;
    std::string RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    std::string ClientID, ClientSecret;
    std::string ArqChavePrivada, ArqCertificado;
};

struct TCobranca {
    std::string CompradorDocumento, CompradorNome;
    core::DateTime Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    std::string QR_TXID, QR_IDLOCATION, QR_LOCATION;
};

struct TDadosQrCode {
    std::string idLocation, Location, QrCode, IdTX;
    bool Vazio() const {
        return idLocation.empty() && Location.empty() && QrCode.empty() && IdTX.empty();
    }
};

struct TDadosPagamento {
    std::string endToEndId;
    double Valor = 0;
    core::DateTime DataHora;
    TACBrPIXStatusCobranca Status = stcNENHUM;
    std::string Retorno;
};

bool ConfigurarPixCD(const TConfiguracaoPix& config, TACBrPixCD& pix_cd, TACBrPSPItau& psp);
bool ConfigurarPixCDLoc(const TConfiguracaoPix& config, TPixCDLoc& pix_cd, TPixCDPSPItau& psp);

// True when there was nothing to cancel or the bank took the removal. `erro` receives the
// reason of a refusal.
bool CancelarCobrancaVencimento(const TConfiguracaoPix& config, const TCobranca& cobranca,
                                std::string* erro = nullptr);
TDadosQrCode GerarCobrancaVencimento(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode GerarCobrancaImediata(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode GerarQrCodeCobrancaExistente(const TConfiguracaoPix& config, const TCobranca& cobranca,
                                          TACBrPixCD& pix_cd);
bool ConsultarCobrancaImediata(const TConfiguracaoPix& config, const TCobranca& cobranca,
                               TDadosPagamento& pagamento, TACBrPIXCobCompleta& cobranca_completa);
TDadosQrCode GerarLocation(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode ConsultarLocationPix(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode GerarQrCodeLocationExistente(const TConfiguracaoPix& config,
                                          const TCobranca& cobranca);

// The debtor of a charge: left out without a name; with one, its CPF or CNPJ is required.
TPixDevedor DevedorDaCobranca(const TCobranca& cobranca);

}  // namespace korva::banking::pix
