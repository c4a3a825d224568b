// The title's instant-payment operations, on the routines of the PIX client.
#include <cstdlib>
#include <memory>

#include "banking/pix/consulta_imediata.h"
#include "banking/pix/pix_location.h"
#include "banking/titulo.h"
#include "platform/core/text.h"

namespace korva::banking {

namespace {

pix::TConfiguracaoPix configuracao(const TEmissaoQrCode& e) {
    pix::TConfiguracaoPix c;
    c.ChavePIX = e.ChavePIX;
    c.RecebedorNome = e.RecebedorNome;
    c.RecebedorCEP = e.RecebedorCEP;
    c.RecebedorCidade = e.RecebedorCidade;
    c.RecebedorUF = e.RecebedorUF;
    c.Ambiente = e.Ambiente;
    c.TimeOut = e.TimeOut;
    c.CodigoBanco = e.CodigoBanco;
    c.ClientID = e.ClientID;
    c.ClientSecret = e.ClientSecret;
    c.ArqChavePrivada = e.ArqChavePrivada;
    c.ArqCertificado = e.ArqCertificado;
    return c;
}

// The result is a snapshot: a later change to the title's EmissaoQrCode does not reach it. The
// operations below depend on whether they clear TXID before or after this call.
pix::TCobranca cobranca(const TEmissaoQrCode& e) {
    pix::TCobranca c;
    c.CompradorDocumento = e.CompradorDocumento;
    c.CompradorNome = e.CompradorNome;
    c.Vencimento = e.Vencimento;
    c.DiasPagarAposVenc = e.DiasPagarAposVenc;
    c.ValorOriginal = e.ValorOriginal;
    c.MultaModaliade = e.MultaModaliade;
    c.MultaValorPerc = e.MultaValorPerc;
    c.JurosModaliade = e.JurosModaliade;
    c.JurosValorPerc = e.JurosValorPerc;
    c.DescontoModaliade = e.DescontoModaliade;
    c.DescontoValorPerc = e.DescontoValorPerc;
    c.TempoExpiracao = e.TempoExpiracao;
    c.AlterarValor = e.AlterarValor;
    c.QR_TXID = e.TXID;
    c.QR_IDLOCATION = e.idLocation;
    c.QR_LOCATION = e.Location;
    return c;
}

void copiar(const pix::TDadosQrCode& d, TQrCodePIX& q) {
    q.idLocation = d.idLocation;
    q.Location = d.Location;
    q.QrCode = d.QrCode;
    q.IdTX = d.IdTX;
}

// A stored location id read as a number (decimal separator of the locale); 0 when it is not.
double numero(const std::string& texto) {
    const std::string t = core::trim(texto);
    if (t.empty()) return 0;
    char* fim = nullptr;
    const double v = std::strtod(t.c_str(), &fim);
    // Only blank text counts as 0. For "12x" strtod stops at the x, fim does not point at the
    // terminator, and the text is refused instead of being read as 12.
    if (!fim || *fim != 0) throw core::ConversionError("'" + t + "' não é um número válido");
    return v;
}

// The location query both query operations start with; true when it ran.
bool consultar_location(TEmissaoQrCode& e, TQrCodePIX& q) {
    q.QrCode.clear();
    // Without a positive id nothing is sent, and q keeps its earlier location and IdTX; only its
    // QrCode has been emptied.
    if (numero(e.idLocation) <= 0) return false;
    // Cleared before cobranca() runs, so the query goes out with the location alone. The title's
    // own TXID stays empty afterwards.
    e.TXID.clear();
    const pix::TConfiguracaoPix c = configuracao(e);
    const pix::TCobranca cob = cobranca(e);
    const pix::TDadosQrCode d = pix::ConsultarLocationPix(c, cob);
    copiar(d, q);
    // An empty answer is an error for bank 341 alone; for the others the empty fields, already
    // copied into q, are the result.
    if (d.Vazio() && c.CodigoBanco == 341)
        throw core::Error("A consulta da location " + core::trim(e.idLocation) + " falhou.");
    return true;
}

}  // namespace

TQrCodePIX& TgbTitulo::GerarCobrancaPix() {
    // Any value but 1 switches the operation off, and the caller gets emptied data rather than the
    // code of an earlier charge.
    if (EmissaoQrCode.Gerar != 1) {
        QRCodePix = {};
        return QRCodePix;
    }
    const pix::TConfiguracaoPix c = configuracao(EmissaoQrCode);
    pix::TCobranca cob = cobranca(EmissaoQrCode);
    if (!EmissaoQrCode.TXID.empty()) {
        // The previous charge must be gone first: two payable charges for one slip could
        // both be paid.
        std::string erro;
        if (!pix::CancelarCobrancaVencimento(c, cob, &erro) && c.CodigoBanco == 341)
            throw core::Error("Não foi possível cancelar a cobrança " + EmissaoQrCode.TXID +
                              (erro.empty() ? "" : ": " + erro));
    }
    // The cancellation needed the old txid in cob. Both copies are emptied now so that the new
    // charge is not requested under it.
    EmissaoQrCode.TXID.clear();
    cob.QR_TXID.clear();
    copiar(pix::GerarCobrancaVencimento(c, cob), QRCodePix);
    return QRCodePix;
}

TQrCodePIX& TgbTitulo::GerarCobrancaImediataPix() {
    if (EmissaoQrCode.Gerar != 1) {
        QRCodePix = {};
        return QRCodePix;
    }
    const pix::TConfiguracaoPix c = configuracao(EmissaoQrCode);
    const pix::TCobranca cob = cobranca(EmissaoQrCode);
    QRCodePix.QrCode.clear();
    // cob was filled before this line, so the request still carries the txid the title had.
    // Afterwards the one in force is QRCodePix.IdTX.
    EmissaoQrCode.TXID.clear();
    copiar(pix::GerarCobrancaImediata(c, cob), QRCodePix);
    return QRCodePix;
}

// Takes one of two routes: with a stored idLocation it gets a QR code for that location, otherwise
// it creates a new location with no txid.
TQrCodePIX& TgbTitulo::GerarLocationPix() {
    if (EmissaoQrCode.Gerar != 1) {
        QRCodePix = {};
        return QRCodePix;
    }
    const pix::TConfiguracaoPix c = configuracao(EmissaoQrCode);
    pix::TCobranca cob = cobranca(EmissaoQrCode);
    // A starting value for the existing-location route, which replaces it only when the reply
    // brings a txid of its own. On the other route copiar overwrites it.
    QRCodePix.IdTX = EmissaoQrCode.TXID;
    if (!core::trim(EmissaoQrCode.idLocation).empty()) {
        const pix::TDadosQrCode d = pix::GerarQrCodeLocationExistente(c, cob);
        QRCodePix.QrCode = d.QrCode;
        QRCodePix.idLocation = d.idLocation;
        QRCodePix.Location = d.Location;
        if (!core::trim(d.IdTX).empty()) QRCodePix.IdTX = d.IdTX;
    } else {
        EmissaoQrCode.TXID.clear();
        cob.QR_TXID.clear();
        copiar(pix::GerarLocation(c, cob), QRCodePix);
    }
    return QRCodePix;
}

// Does not let a standard exception out: the message goes to falha when the caller gives one. With
// Gerar other than 1, QRCodePix is returned as it stands, not emptied as the generating operations
// do.
TQrCodePIX& TgbTitulo::ConsultarLocation(std::string* falha) {
    if (falha) falha->clear();
    if (EmissaoQrCode.Gerar != 1) return QRCodePix;
    try {
        consultar_location(EmissaoQrCode, QRCodePix);
    } catch (const std::exception& e) {
        if (falha) *falha = e.what();
    }
    return QRCodePix;
}

// Works in two steps: the location query yields a txid, and that txid is used to read the charge.
// The result is never null; errors from either step end up in Falha.
std::unique_ptr<pix::TConsultaImediata> TgbTitulo::ConsultarCobrancaImediataTXId() {
    auto r = std::make_unique<pix::TConsultaImediata>();
    if (EmissaoQrCode.Gerar != 1) return r;
    try {
        if (consultar_location(EmissaoQrCode, QRCodePix)) r->ConsultaJson = QRCodePix.IdTX;
        // Copied before the second query, so the location data reaches the caller even if that
        // query throws.
        r->QrCodePIX = QRCodePix;
        if (!QRCodePix.IdTX.empty()) {
            // Must precede cobranca(), which takes QR_TXID from this field. When the location
            // query did not run, IdTX is the one left from an earlier operation.
            EmissaoQrCode.TXID = QRCodePix.IdTX;
            const pix::TConfiguracaoPix c = configuracao(EmissaoQrCode);
            const pix::TCobranca cob = cobranca(EmissaoQrCode);
            pix::TDadosPagamento pagamento;
            pix::TACBrPIXCobCompleta completa;
            const bool ok = pix::ConsultarCobrancaImediata(c, cob, pagamento, completa);
            r->RetornoJson = completa.AsJSON();
            r->DadosPagamento = {pagamento.endToEndId, pagamento.Valor, pagamento.DataHora,
                                 pagamento.Status, pagamento.Retorno};
            r->CobCompleta = completa;
            // A failed query still hands over whatever was filled in pagamento and completa; Falha
            // is what tells the two cases apart.
            if (!ok) r->Falha = "A consulta da cobrança " + cob.QR_TXID + " falhou.";
        }
    } catch (const std::exception& e) {
        r->Falha = e.what();
    }
    return r;
}

}  // namespace korva::banking
