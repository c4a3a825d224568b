#pragma once
// The BR Code: the PIX QR code text, fields in EMV tag-length-value form closed by a CRC16.
#include <string>
#include <string_view>

namespace korva::banking::pix {

struct DadosBRCode {
    std::string NomeRecebedor;    // merchant name, at most 25 characters
    std::string CidadeRecebedor;  // merchant city, at most 15
    std::string CEPRecebedor;     // postal code, optional
    int CodCategoriaComerciante = 0;
    std::string ChavePix;       // static codes
    std::string InfoAdicional;  // static codes
    std::string URLPayload;     // dynamic codes: the location, without "https://"
    std::string TxId;           // "***" when empty
    double Valor = 0;           // left out when 0
};

std::string GerarBRCodeEstatico(const DadosBRCode& dados);
std::string GerarBRCodeDinamico(const DadosBRCode& dados);

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF) as four upper-case hex digits.
std::string CRC16BRCode(std::string_view texto);

}  // namespace korva::banking::pix
