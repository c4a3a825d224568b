/*
 * Turns a title's charge data into PIX operations at the bank and brings the answers back as plain
 * structs. The routines that talk to the bank build a PSP and a client on the stack, let
 * configurar fill and join them, load the end point's request object, make the call and copy the
 * reply out, so no session outlives a call. A bank other than 341 stops them before any request.
 * QR codes come from the bank's own copy-and-paste text where a routine reads it and it is not
 * blank, otherwise from the location. Network and validation errors mostly travel up as
 * exceptions, while a refused call gives false or an empty TDadosQrCode.
 */
#include "banking/pix/pix_location.h"

#include "banking/pix/brcode.h"
#include "banking/pix/pix_rules.h"
#include "platform/core/text.h"

namespace korva::banking::pix {

namespace {

// Only 1 and 2 leave the test environment; 0, the default of TConfiguracaoPix, and unknown numbers
// stay in it.
TACBrPixCDAmbienteLoc ambiente(int a) {
    switch (a) {
        case 1:
            return ambProducao;
        case 2:
            return ambPreProducao;
        default:
            return ambTeste;
    }
}

// CodigoBanco is a double, but the exact comparison holds because a whole number such as 341 has
// an exact double representation.
bool banco_atendido(const TConfiguracaoPix& c) {
    return c.CodigoBanco == 341;
}

// Receiver, PSP credentials, environment and time-out: what both clients take.
template <class Componente, class Psp>
bool configurar(const TConfiguracaoPix& c, Componente& pix_cd, Psp& psp) {
    pix_cd.Recebedor.Nome(c.RecebedorNome);
    pix_cd.Recebedor.CEP(c.RecebedorCEP);
    pix_cd.Recebedor.Cidade(c.RecebedorCidade);
    pix_cd.Recebedor.UF(c.RecebedorUF);
    const bool atendido = banco_atendido(c);
    if (atendido) {
        // Attached before the key is set, because TPixCDPSP reports a rejected key through its
        // component when it has one, and only then is the error logged.
        pix_cd.PSP(&psp);
        psp.ChavePIX(c.ChavePIX);
        psp.ClientID(c.ClientID);
        psp.ClientSecret(c.ClientSecret);
        psp.ArquivoChavePrivada(c.ArqChavePrivada);
        psp.ArquivoCertificado(c.ArqCertificado);
    }
    pix_cd.Ambiente = ambiente(c.Ambiente);
    // Zero means "not configured" and keeps the client's own default, which is 90000 ms in
    // TPixCDLoc.
    if (c.TimeOut != 0) pix_cd.TimeOut = c.TimeOut;
    return atendido;
}

// The QR code of a charge the bank just made.
TDadosQrCode dados_da_cobranca(TPixCDLoc& pix_cd, const TACBrPIXCobCompleta& cob,
                               const std::string& txid) {
    // The bank's copy-and-paste text wins; a blank one is replaced by a code built here from the
    // location. IdTX is the id this program sent, not one read from the reply.
    TDadosQrCode r;
    r.QrCode = core::trim(cob.pixCopiaECola);
    if (r.QrCode.empty()) r.QrCode = pix_cd.GerarQRCodeDinamico(cob.loc.location);
    r.idLocation = std::to_string(cob.loc.id);
    r.Location = cob.loc.location;
    r.IdTX = txid;
    return r;
}

}  // namespace

// A blank name yields an empty debtor, and the document is then ignored even if present. With a
// name, a document without digits such as "-" raises EACBrPixException, while letters or more than
// 14 digits raise core::Error from NormalizarDocumento.
TPixDevedor DevedorDaCobranca(const TCobranca& c) {
    TPixDevedor d;
    const std::string nome = core::trim(c.CompradorNome);
    if (nome.empty()) return d;
    d.nome = nome;
    if (SomenteNumeros(c.CompradorDocumento).empty())
        throw EACBrPixException(
            "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
    const DocumentoDevedor doc = NormalizarDocumento(c.CompradorDocumento);
    d.cpf = doc.cpf;
    d.cnpj = doc.cnpj;
    return d;
}

bool ConfigurarPixCD(const TConfiguracaoPix& c, TACBrPixCD& pix_cd, TACBrPSPItau& psp) {
    return configurar(c, pix_cd, psp);
}

bool ConfigurarPixCDLoc(const TConfiguracaoPix& c, TPixCDLoc& pix_cd, TPixCDPSPItau& psp) {
    return configurar(c, pix_cd, psp);
}

// With another bank the result is false and erro stays untouched, so a caller should not expect a
// reason with every false.
bool CancelarCobrancaVencimento(const TConfiguracaoPix& c, const TCobranca& cob,
                                std::string* erro) {
    if (cob.QR_TXID.empty()) return true;
    TACBrPSPItau psp;
    TACBrPixCD pix_cd;
    if (!ConfigurarPixCD(c, pix_cd, psp)) return false;
    auto& ep = psp.epCobV();
    // Cleared first so that the status is the only field this revision sets.
    ep.CobVRevisada.Clear();
    ep.CobVRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    const bool ok = ep.RevisarCobranca(cob.QR_TXID);
    if (!ok && erro) *erro = ep.Problema.Texto();
    return ok;
}

TDadosQrCode GerarCobrancaVencimento(const TConfiguracaoPix& c, const TCobranca& cob) {
    TACBrPSPItau psp;
    TACBrPixCD pix_cd;
    if (!ConfigurarPixCD(c, pix_cd, psp)) return {};
    auto& ep = psp.epCobV();
    TPixCobVSolicitada& s = ep.CobVSolicitada;
    s.Clear();
    s.chave = psp.ChavePIX();
    s.dataDeVencimento = cob.Vencimento;
    s.validadeAposVencimento = cob.DiasPagarAposVenc;
    s.devedor = DevedorDaCobranca(cob);
    s.valorOriginal = cob.ValorOriginal;
    s.multa = {cob.MultaModaliade, cob.MultaValorPerc};
    s.juros = {cob.JurosModaliade, cob.JurosValorPerc};
    s.descontoModalidade = cob.DescontoModaliade;
    // Modalities 1 and 2 carry their discount as a dated entry, here a single one valid up to the
    // due date; the other modalities use the plain value field instead, never both.
    if (cob.DescontoModaliade == 1 || cob.DescontoModaliade == 2)
        s.descontoDataFixa.push_back({cob.Vencimento, cob.DescontoValorPerc});
    else
        s.descontoValorPerc = cob.DescontoValorPerc;
    const std::string txid = NovoTxId();
    if (!ep.CriarCobranca(txid)) return {};
    return dados_da_cobranca(pix_cd, ep.CobVGerada, txid);
}

// Reuses the charge named by QR_TXID while the bank still reports it active, and otherwise creates
// a new one under a fresh id. For example, a charge already paid fails the stcATIVA test, r stays
// empty and a new charge is made.
TDadosQrCode GerarCobrancaImediata(const TConfiguracaoPix& c, const TCobranca& cob) {
    TACBrPSPItau psp;
    TACBrPixCD pix_cd;
    if (!ConfigurarPixCD(c, pix_cd, psp)) return {};
    auto& ep = psp.epCob();
    TPixCobSolicitada& s = ep.CobSolicitada;
    s.Clear();
    s.chave = psp.ChavePIX();
    s.expiracao = cob.TempoExpiracao;
    s.devedor = DevedorDaCobranca(cob);
    s.valorOriginal = cob.ValorOriginal;
    s.modalidadeAlteracao = cob.AlterarValor;
    TDadosQrCode r;
    if (!cob.QR_TXID.empty() && ep.ConsultarCobrancaImediata(cob.QR_TXID, 0) &&
        ep.CobCompleta.status == stcATIVA)
        r = GerarQrCodeCobrancaExistente(c, cob, pix_cd);
    // Tests QrCode rather than Vazio(), since GerarQrCodeCobrancaExistente fills the other fields
    // even when the code could not be built.
    if (!r.QrCode.empty()) return r;
    const std::string txid = NovoTxId();
    if (!ep.CriarCobrancaImediata(txid)) return {};
    return dados_da_cobranca(pix_cd, ep.CobGerada, txid);
}

// Rebuilds the code from the stored location without asking the bank. A failure is swallowed and
// leaves QrCode empty beside the filled ids, which GerarCobrancaImediata takes as the sign to
// create another charge.
TDadosQrCode GerarQrCodeCobrancaExistente(const TConfiguracaoPix&, const TCobranca& cob,
                                          TACBrPixCD& pix_cd) {
    if (cob.QR_TXID.empty() || cob.QR_LOCATION.empty()) return {};
    TDadosQrCode r;
    r.Location = cob.QR_LOCATION;
    r.idLocation = cob.QR_IDLOCATION;
    r.IdTX = cob.QR_TXID;
    try {
        r.QrCode = pix_cd.GerarQRCodeDinamico(cob.QR_LOCATION, cob.QR_TXID);
    } catch (const core::Error&) {
        r.QrCode.clear();
    }
    return r;
}

// Without a TXID it returns true and leaves both outputs as they were. After a query both are
// overwritten whatever the result, so the return value has to be read first.
bool ConsultarCobrancaImediata(const TConfiguracaoPix& c, const TCobranca& cob,
                               TDadosPagamento& pagamento, TACBrPIXCobCompleta& completa) {
    if (cob.QR_TXID.empty()) return true;
    TACBrPSPItau psp;
    TACBrPixCD pix_cd;
    if (!ConfigurarPixCD(c, pix_cd, psp)) return false;
    auto& ep = psp.epCob();
    const bool ok = ep.ConsultarCobrancaImediata(cob.QR_TXID, 0);
    const TACBrPIXCobCompleta& lida = ep.CobCompleta;
    pagamento = {};
    pagamento.Status = lida.status;
    pagamento.Retorno = lida.AsJSON();
    // Amount, time and end-to-end id come from the first payment of a concluded charge; in other
    // states they keep the defaults set by the reset above.
    if (lida.status == stcCONCLUIDA && !lida.pix.empty()) {
        pagamento.Valor = lida.pix.front().valor;
        pagamento.endToEndId = lida.pix.front().endToEndId;
        pagamento.DataHora = lida.pix.front().horario;
    }
    completa = lida;
    return ok;
}

// The charge data is not used: the location is created empty, and IdTX is taken from the bank's
// reply rather than from the id generated here.
TDadosQrCode GerarLocation(const TConfiguracaoPix& c, const TCobranca&) {
    TPixCDPSPItau psp;
    TPixCDLoc pix_cd;
    if (!ConfigurarPixCDLoc(c, pix_cd, psp)) return {};
    auto& ep = psp.epLoc();
    ep.LocSolicitada.Clear();
    if (!ep.CriarLocation(NovoTxId())) return {};
    TDadosQrCode r;
    r.QrCode = core::trim(ep.CopiaECola);
    if (r.QrCode.empty()) r.QrCode = pix_cd.GerarQRCodeDinamico(ep.LocCompleta.location);
    r.idLocation = std::to_string(ep.LocCompleta.id);
    r.Location = ep.LocCompleta.location;
    r.IdTX = ep.LocCompleta.txid;
    return r;
}

TDadosQrCode ConsultarLocationPix(const TConfiguracaoPix& c, const TCobranca& cob) {
    TPixCDPSPItau psp;
    TPixCDLoc pix_cd;
    if (!ConfigurarPixCDLoc(c, pix_cd, psp)) return {};
    auto& ep = psp.epLoc();
    ep.LocSolicitada.Clear();
    if (!ep.ConsultarLocation(cob.QR_IDLOCATION)) return {};
    TDadosQrCode r;
    r.QrCode = pix_cd.GerarQRCodeDinamico(ep.LocCompleta.location);
    r.idLocation = std::to_string(ep.LocCompleta.id);
    r.Location = ep.LocCompleta.location;
    r.IdTX = ep.LocCompleta.txid;
    return r;
}

// Works offline from the stored location and the configuration, with no client or PSP. Unlike
// GerarQrCodeCobrancaExistente it catches nothing, so an error while building the code reaches the
// caller.
TDadosQrCode GerarQrCodeLocationExistente(const TConfiguracaoPix& c, const TCobranca& cob) {
    if (!banco_atendido(c) || cob.QR_IDLOCATION.empty() || cob.QR_LOCATION.empty()) return {};
    TDadosQrCode r;
    r.Location = cob.QR_LOCATION;
    r.idLocation = cob.QR_IDLOCATION;
    r.IdTX = cob.QR_TXID;
    DadosBRCode d;
    d.NomeRecebedor = c.RecebedorNome;
    d.CidadeRecebedor = c.RecebedorCidade;
    d.CEPRecebedor = c.RecebedorCEP;
    d.URLPayload = cob.QR_LOCATION;
    d.TxId = cob.QR_TXID;
    r.QrCode = GerarBRCodeDinamico(d);
    return r;
}

}  // namespace korva::banking::pix
