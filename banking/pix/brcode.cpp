/*
 * Builds PIX QR code text by joining fields, each made of an id, a two-digit length and a value.
 * Both generators put the header first, then the account data in field 26, then the merchant
 * fields they share, and close with a checksum over all of it. Some fields hold other fields as
 * their value, so the inner ones are composed first.
 */
#include "banking/pix/brcode.h"

#include <cstdint>
#include <cstdio>

#include "banking/pix/pix_rules.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::pix {

namespace {

constexpr std::string_view kGui = "br.gov.bcb.pix";

// One field; the length counts characters, as the BR Code rules do.
std::string campo(std::string_view id, std::string_view valor) {
    const size_t n = core::utf8_length(valor);
    if (n > 99) throw core::Error("Campo " + std::string(id) + " do BR Code excede 99 caracteres");
    char len[3];
    std::snprintf(len, sizeof len, "%02zu", n);
    return std::string(id) + len + std::string(valor);
}

std::string cabecalho(bool dinamico) {
    // Only dynamic codes carry field 01; static ones go straight on to the account data.
    return campo("00", "01") + (dinamico ? campo("01", "12") : std::string());
}

std::string comerciante(const DadosBRCode& d) {
    char mcc[8];
    std::snprintf(mcc, sizeof mcc, "%04d", d.CodCategoriaComerciante);
    std::string s = campo("52", mcc) + campo("53", "986");
    // A zero or negative amount leaves the field out.
    if (d.Valor > 0) s += campo("54", FormatarValor(d.Valor));
    s += campo("58", "BR");
    // Accents go before the cut, so the 25 characters are counted on the final text. The
    // generators can be called directly, so the limit is applied here whatever the caller did.
    s += campo("59", core::utf8_substr(RemoverAcentos(core::trim(d.NomeRecebedor)), 0, 25));
    s += campo("60", core::utf8_substr(RemoverAcentos(core::trim(d.CidadeRecebedor)), 0, 15));
    const std::string cep = SomenteNumeros(d.CEPRecebedor);
    if (!cep.empty()) s += campo("61", cep);
    const std::string txid = core::trim(d.TxId);
    s += campo("62", campo("05", txid.empty() ? "***" : txid));
    return s;
}

std::string fechar(std::string s) {
    // The checksum covers its own id and length, so "6304" must be appended before it is computed.
    s += "6304";
    s += CRC16BRCode(s);
    return s;
}

}  // namespace

std::string CRC16BRCode(std::string_view texto) {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char c : texto) {
        // Each byte enters at the high end and is shifted out bit by bit; the text "123456789"
        // gives "29B1".
        crc = static_cast<std::uint16_t>(crc ^ (static_cast<std::uint16_t>(c) << 8));
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    char buf[5];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(crc));
    return buf;
}

std::string GerarBRCodeEstatico(const DadosBRCode& d) {
    // The inner fields share the 99 characters of field 26: the first takes 18, leaving 81 for the
    // key and the extra text with their own ids and lengths.
    std::string conta = campo("00", kGui) + campo("01", core::trim(d.ChavePix));
    const std::string info = core::trim(d.InfoAdicional);
    if (!info.empty()) conta += campo("02", info);
    return fechar(cabecalho(false) + campo("26", conta) + comerciante(d));
}

std::string GerarBRCodeDinamico(const DadosBRCode& d) {
    std::string url = core::trim(d.URLPayload);
    // The prefix is matched in any letter case, and its 8 characters are dropped.
    if (core::istarts_with(url, "https://")) url.erase(0, 8);
    return fechar(cabecalho(true) + campo("26", campo("00", kGui) + campo("25", url)) +
                  comerciante(d));
}

}  // namespace korva::banking::pix
