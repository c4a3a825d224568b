/*
 * Holds the receiver's data, the link to a PSP and the log, and produces QR code text from them.
 * The setters normalise the receiver's fields when they are stored; the generators then check that
 * the required ones are present, fill a data record and pass it to the BR Code functions. The link
 * is kept on both sides, and neither side owns the other.
 */
#include "banking/pix/pix_cd_loc.h"

#include <cstdlib>
#include <fstream>

#include "banking/pix/brcode.h"
#include "banking/pix/pix_rules.h"
#include "banking/pix/psp.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace korva::banking::pix {

namespace {

// Fills only the merchant part, which static and dynamic codes share; the callers add the key or
// the location, the txid and the amount.
DadosBRCode dados_recebedor(const TACBrPixRecebedor& r) {
    DadosBRCode d;
    d.NomeRecebedor = r.Nome();
    d.CidadeRecebedor = r.Cidade();
    d.CEPRecebedor = r.CEP();
    d.CodCategoriaComerciante = r.CodCategoriaComerciante();
    return d;
}

}  // namespace

void TACBrPixRecebedor::Nome(std::string_view v) {
    // The limit counts characters after trimming and removing accents, so outer spaces do not use
    // up any of the 25.
    nome_ = core::utf8_substr(RemoverAcentos(core::trim(v)), 0, 25);
}

void TACBrPixRecebedor::Cidade(std::string_view v) {
    cidade_ = core::utf8_substr(RemoverAcentos(core::trim(v)), 0, 15);
}

void TACBrPixRecebedor::UF(std::string_view v) {
    const std::string uf = core::trim(v);
    // An empty value is accepted and clears the field. Validation comes before the assignment, so
    // if it throws, the old value stays.
    if (!uf.empty()) ValidarUF(uf);
    uf_ = uf;
}

void TACBrPixRecebedor::CEP(std::string_view v) {
    cep_ = SomenteNumeros(v);
}

void TACBrPixRecebedor::CodCategoriaComerciante(int v) {
    // Zero means not set and is let through; it appears in the QR code as "0000".
    if (v != 0 && (v < 100 || v > 9999)) throw EACBrPixException("MCC fora da Faixa, 0100-9999");
    mcc_ = v;
}

TPixCDLoc::TPixCDLoc() {
    // The environment supplies a starting value; without the variable the member keeps its
    // default.
    if (const char* ca = std::getenv("KORVA_PIX_CA_FILE")) ArquivoCA = ca;
}

TPixCDLoc::~TPixCDLoc() {
    // The PSP may live on, so it must not keep a pointer to this component. It is detached, not
    // deleted.
    if (psp_) psp_->ligar(nullptr);
}

void TPixCDLoc::ligar(TPixCDPSP* psp) {
    // Sets this side only. Calling back to the PSP from here would make the two sides call each
    // other in turn.
    psp_ = psp;
}

void TPixCDLoc::PSP(TPixCDPSP* psp) {
    if (psp == psp_) return;
    // The order keeps the links one to one: the old PSP is released first, then the component that
    // held the new PSP, and only then are both sides joined. If A holds P and B takes it, A ends
    // up with none.
    if (psp_) psp_->ligar(nullptr);
    psp_ = nullptr;
    if (psp) {
        if (TPixCDLoc* anterior = psp->ACBrPixCD()) anterior->ligar(nullptr);
        psp->ligar(this);
        psp_ = psp;
    }
    RegistrarLog("Atribuindo PSP: " +
                 (psp ? psp->ClassName() + ", Nome: " + psp->Name : std::string("Nil")));
}

void TPixCDLoc::RegistrarLog(const std::string& linha, int nivel) {
    // The handler comes before the level test, so it sees lines of every level; by setting the
    // flag it keeps a line out of the file.
    if (QuandoGravarLog) {
        bool tratado = false;
        QuandoGravarLog(linha, tratado);
        if (tratado) return;
    }
    // Lines above the configured level are dropped: with NivelLog 1, a level 2 line is not
    // written. An empty file name turns the file off.
    if (NivelLog < nivel || ArqLOG.empty()) return;
    std::ofstream f(ArqLOG, std::ios::app | std::ios::binary);
    if (!f) return;  // the log never stops an operation
    f << core::DateTime::now().format("dd/mm/yy hh:nn:ss:zzz") << " - " << linha << "\n";
}

void TPixCDLoc::Falhar(const std::string& mensagem) {
    // Logged before the throw, so the message is recorded even if the caller swallows the
    // exception.
    RegistrarLog("EACBrPixException: " + mensagem);
    throw EACBrPixException(mensagem);
}

std::string TPixCDLoc::GerarQRCodeDinamico(const std::string& location, const std::string& txid,
                                           double valor) {
    std::string linha = "GerarQRCodeDinamico( " + location;
    if (!txid.empty()) linha += ", " + txid;
    if (valor > 0) linha += ", " + FormatarValor(valor);
    RegistrarLog(linha + " )");
    // Problems are gathered so that one exception reports them all.
    std::string erros;
    if (Recebedor.Nome().empty()) erros += "Nome do Recebedor não informado\n";
    if (Recebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\n";
    if (!erros.empty()) Falhar(erros);
    DadosBRCode d = dados_recebedor(Recebedor);
    d.URLPayload = location;
    d.TxId = txid;
    d.Valor = valor;
    const std::string codigo = GerarBRCodeDinamico(d);
    RegistrarLog("   " + codigo);
    return codigo;
}

std::string TPixCDLoc::GerarQRCodeEstatico(double valor, const std::string& infoAdicional,
                                           const std::string& txid) {
    // This overload takes the key from the linked PSP, so it cannot work without one; the overload
    // with an explicit key can.
    if (!psp_) Falhar("Componente ACBrPSP não atribuido");
    return GerarQRCodeEstatico(psp_->ChavePIX(), valor, infoAdicional, txid);
}

std::string TPixCDLoc::GerarQRCodeEstatico(const std::string& chave, double valor,
                                           const std::string& infoAdicional,
                                           const std::string& txid) {
    RegistrarLog("GerarQRCodeEstatico( " + FormatarValor(valor) + ", " + chave + ", " +
                 infoAdicional + ", " + txid + " )");
    std::string erros;
    if (Recebedor.Nome().empty()) erros += "Nome do Recebedor não informado\n";
    if (Recebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\n";
    // A blank key is reported as missing only; the type is detected just for a key with content.
    if (core::trim(chave).empty())
        erros += "Chave Pix não informada\n";
    else if (DetectarTipoChave(core::trim(chave)) == tchNenhuma)
        erros += "Chave Pix inválida\n";
    if (!erros.empty()) Falhar(erros);
    DadosBRCode d = dados_recebedor(Recebedor);
    // Passed on as given, because GerarBRCodeEstatico trims it as the check above did.
    d.ChavePix = chave;
    d.InfoAdicional = infoAdicional;
    d.TxId = txid;
    d.Valor = valor;
    const std::string codigo = GerarBRCodeEstatico(d);
    RegistrarLog("   " + codigo);
    return codigo;
}

}  // namespace korva::banking::pix
