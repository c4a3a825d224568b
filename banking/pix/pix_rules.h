#pragma once
// Rules of the instant-payment data: keys, states, receiver texts, debtor documents, ids.
#include <string>
#include <string_view>

namespace korva::banking::pix {

enum TACBrPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// The kind of a PIX key, tchNenhuma when it is none of them.
TACBrPIXTipoChave DetectarTipoChave(std::string_view chave);

// Raises core::Error "UF inválida: XX" unless `uf` is a Brazilian state's abbreviation.
void ValidarUF(std::string_view uf);

// Accented Latin letters made plain (á -> a, Ç -> C); other characters as they are.
std::string RemoverAcentos(std::string_view texto);

// Decimal digits only.
std::string SomenteNumeros(std::string_view texto);

// A debtor's registration as it goes to the bank: digits only, zero-padded to 11 (CPF, fewer
// than 12 digits) or 14 (CNPJ). Dots, hyphens, slashes and blanks are dropped; any other
// character or more than 14 digits is refused. Empty when there is no digit.
struct DocumentoDevedor {
    std::string cpf, cnpj;
};
DocumentoDevedor NormalizarDocumento(std::string_view documento);

// Percent-encoding of everything but letters, digits and "-_.~".
std::string CodificarURL(std::string_view texto);

// An amount in reais as the API takes it: two decimals, "." as separator.
std::string FormatarValor(double valor);

// 16 bytes from the system's cryptographic source as a version-4 GUID in upper case: 32 hex
// digits bare (the TXID form) or "{8-4-4-4-12}". Raises core::Error when none can be had.
std::string NovoTxId();
std::string NovoGuidComChaves();

}  // namespace korva::banking::pix
