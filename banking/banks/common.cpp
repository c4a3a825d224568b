/*
 * Gives the bank classes their shared text helpers, the default answer on which operations a bank
 * offers, and the checks on the fields of a slip. BancoBase answers from its own name and a
 * virtual hook, which BancoBoleto turns on for banks with slip rules. The digit helpers build on
 * one another: DigitosOuPadrao picks a value, Digitos fills it and DigitosLivres checks it, and a
 * bad value ends in Recusar, which throws. Banks known only by name are registered through a
 * factory that makes a plain BancoBase.
 */
#include "banking/banks/common.h"

#include "banking/fields.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {

// Compares with '0' to '9' directly, so the locale plays no part and the bytes of accented letters
// are dropped: "123-4" gives "1234". Text without digits gives an empty string.
std::string digitos(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

// Nothing is put between the two: " 1234 " and "5" give "12345". A blank digit leaves the number
// alone.
std::string com_digito(std::string_view numero, std::string_view digito) {
    return core::trim(numero) + core::trim(digito);
}

std::string sigla_especie(TEspecieDocumento especie) {
    switch (especie) {
        case edApoliceSeguro:
            return "AP";
        case edCheque:
            return "CH";
        case edDividaAtivaEstado:
            return "DAE";
        case edDividaAtivaMunicipio:
            return "DAM";
        case edDividaAtivaUniao:
            return "DAU";
        case edDuplicataMercantil:
            return "DM";
        case edDuplicataMercantialIndicacao:
            return "DMI";
        case edDuplicataRural:
            return "DR";
        case edDuplicataServico:
            return "DS";
        case edDuplicataServicoIndicacao:
            return "DSI";
        case edFatura:
            return "FAT";
        case edLetraCambio:
            return "LC";
        case edMensalidadeEscolar:
            return "ME";
        case edNotaCreditoComercial:
            return "NCC";
        case edNotaCreditoExportacao:
            return "NCE";
        case edNotaCreditoIndustrial:
            return "NCI";
        case edNotaCreditoRural:
            return "NCR";
        case edNotaDebito:
            return "ND";
        case edNotaPromissoria:
            return "NP";
        case edNotaPromissoriaRural:
            return "NPR";
        case edNotaSeguro:
            return "NS";
        case edParcelaConsorcio:
            return "PC";
        case edRecibo:
            return "RC";
        case edTriplicataMercantil:
            return "TM";
        case edTriplicataServico:
            return "TS";
        case edWarrant:
            return "W";
        // A kind without its own case prints as "OU" instead of failing.
        default:
            return "OU";
    }
}

std::string agencia_conta(const TgbContaBancaria& conta) {
    std::string out = conta.CodigoAgencia;
    if (!conta.DigitoAgencia.empty()) out += "-" + conta.DigitoAgencia;
    out += " / " + conta.NumeroConta;
    if (!conta.DigitoConta.empty()) out += "-" + conta.DigitoConta;
    return out;
}

bool BancoBase::Publica(Operacao op) const {
    switch (op) {
        case Operacao::GetNomeBanco:
            return true;
        // Refused even for a bank with slip rules; a class that handles these files must override
        // Publica.
        case Operacao::GerarRemessa:
        case Operacao::LerRetorno:
            return false;
        case Operacao::CalcularDigitoNossoNumero:
        case Operacao::GetCampoLivreCodigoBarra:
        case Operacao::FormatarBoleto:
            // The three slip operations stand or fall together on the one hook.
            return TemRegrasBoleto();
    }
    return false;
}

std::string BancoBoleto::DigitosLivres(std::string_view nome, std::string_view valor,
                                       int largura) const {
    std::string v = core::trim(valor);
    // The order matters for the message: v is empty here, so Recusar leaves out the quoted value.
    if (v.empty()) Recusar(nome, v, "não informado");
    if (!SoDigitos(v)) Recusar(nome, v, "aceita apenas dígitos");
    if (v.size() > static_cast<size_t>(largura)) {
        Recusar(nome, v,
                "tem no máximo " + std::to_string(largura) + " dígitos e recebeu " +
                    std::to_string(v.size()));
    }
    return v;
}

std::string BancoBoleto::Digitos(std::string_view nome, std::string_view valor, int largura) const {
    std::string v = DigitosLivres(nome, valor, largura);
    // The subtraction cannot wrap, because DigitosLivres has refused longer values. "123" in width
    // 5 becomes "00123".
    return std::string(static_cast<size_t>(largura) - v.size(), '0') + v;
}

std::string BancoBoleto::DigitosOuPadrao(std::string_view nome, std::string_view valor, int largura,
                                         std::string_view padrao) const {
    // A field of blanks counts as empty and takes the fallback, which must pass the same checks.
    return Digitos(nome, core::trim(valor).empty() ? padrao : valor, largura);
}

void BancoBoleto::Recusar(std::string_view nome, std::string_view valor,
                          std::string_view motivo) const {
    std::string texto =
        "Campo " + std::string(nome) + " do banco " + Codigo() + " " + std::string(motivo);
    if (!valor.empty()) texto += ": \"" + std::string(valor) + "\"";
    throw core::Error(texto + ".");
}

void registrar_so_nome(RegistroBancos& r, const char* codigo, const char* nome) {
    std::string c = codigo;
    std::string n = nome;
    // The lambda keeps its own string copies, so it does not depend on the caller's pointers when
    // it runs later.
    r.Registrar("TgbBanco" + c, [c, n] { return std::make_unique<BancoBase>(c, n); });
}

}  // namespace korva::banking::banks
