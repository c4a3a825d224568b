#include "banking/banks/common.h"

#include "banking/fields.h"

namespace korva::banking::banks {

std::string digitos(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

std::string zeros(std::string_view text, int width) {
    return AjustarCampo(digitos(text), width, false, '0');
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
        case Operacao::GerarRemessa:
        case Operacao::LerRetorno:
            return true;
        case Operacao::CalcularDigitoNossoNumero:
        case Operacao::GetCampoLivreCodigoBarra:
        case Operacao::FormatarBoleto:
            return TemRegrasBoleto();
    }
    return false;
}

void registrar_so_nome(RegistroBancos& r, const char* codigo, const char* nome) {
    std::string n = nome;
    r.Registrar(std::string("TgbBanco") + codigo, [n] { return std::make_unique<BancoBase>(n); });
}

}  // namespace korva::banking::banks
