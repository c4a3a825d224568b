/*
 * Checks and normalises the data that goes into PIX requests and BR Codes, and generates their
 * random identifiers. The functions keep no state and can be called in any order. Key detection
 * only classifies and answers tchNenhuma for a bad key, whereas the state, document and amount
 * functions raise core::Error. Digit tests compare against '0' to '9' directly, so neither locale
 * nor non-ASCII digits affect them.
 */
#include "banking/pix/pix_rules.h"

#include <sys/random.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::pix {

namespace {

bool digits_only(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int digit(char c) {
    return c - '0';
}

// Reads s[0], so s must not be empty; both callers check the length first.
bool all_same(std::string_view s) {
    return s.find_first_not_of(s[0]) == std::string_view::npos;
}

// Each check digit is the weighted sum of the digits before it, times 10, modulo 11, with 10
// counted as 0. For 123456789 the weights 10 down to 2 give 210, 2100 % 11 is 10, so the first
// digit is 0; the second pass gives 255, 2550 % 11 is 9, hence 12345678909. Repeated digits such
// as 11111111111 satisfy this arithmetic and are therefore refused beforehand.
bool cpf_valido(std::string_view d) {
    if (d.size() != 11 || !digits_only(d) || all_same(d)) return false;
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += digit(d[static_cast<size_t>(i)]) * (n + 1 - i);
        const int resto = (soma * 10) % 11 % 10;
        if (resto != digit(d[static_cast<size_t>(n)])) return false;
    }
    return true;
}

// The index i + 13 - n lets one table serve both passes: the first starts at weight 5, the second
// at 6. For 112223330001 the sum is 102, 102 % 11 is 3 and 11 - 3 gives 8; with that 8 appended
// the sum is 120, the remainder 10 and the digit 1. Remainders 0 and 1 give 0.
bool cnpj_valido(std::string_view d) {
    if (d.size() != 14 || !digits_only(d) || all_same(d)) return false;
    static constexpr std::array<int, 13> pesos{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += digit(d[static_cast<size_t>(i)]) * pesos[static_cast<size_t>(i + 13 - n)];
        const int resto = soma % 11;
        if ((resto < 2 ? 0 : 11 - resto) != digit(d[static_cast<size_t>(n)])) return false;
    }
    return true;
}

bool email_valido(std::string_view s) {
    if (s.size() > 77) return false;
    const auto at = s.find('@');
    if (at == 0 || at == std::string_view::npos || s.find('@', at + 1) != std::string_view::npos)
        return false;
    const auto dominio = s.substr(at + 1);
    const auto ponto = dominio.find('.');
    // Reading back() is valid here because a dot was found, so the domain is not empty.
    if (ponto == 0 || ponto == std::string_view::npos || dominio.back() == '.') return false;
    for (unsigned char c : s)
        if (c <= ' ' || c >= 0x7F) return false;
    return true;
}

bool celular_valido(std::string_view s) {
    // +55, area code and number: 12 or 13 digits after the "+".
    return s.size() >= 13 && s.size() <= 14 && s[0] == '+' && s.substr(1, 2) == "55" &&
           digits_only(s.substr(1));
}

// Takes the bare 8-4-4-4-12 form in either case. The braces of NovoGuidComChaves make 38
// characters and would fail the length test.
bool aleatoria_valida(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::array<unsigned char, 16> guid_bytes() {
    std::array<unsigned char, 16> b{};
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so the loop continues from what has already
    // arrived.
    while (got < b.size()) {
        const ssize_t n = ::getrandom(b.data() + got, b.size() - got, 0);
        if (n <= 0) throw core::Error("Não foi possível gerar um identificador (TXID) seguro.");
        got += static_cast<size_t>(n);
    }
    // Sets the version nibble to 4 and, in byte 8, the top two bits to 10, so that byte lies
    // between 80 and BF; the other 122 bits stay random.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    return b;
}

std::string hex(const std::array<unsigned char, 16>& b, bool hifens) {
    std::string out;
    char buf[3];
    for (size_t i = 0; i < b.size(); ++i) {
        if (hifens && (i == 4 || i == 6 || i == 8 || i == 10)) out += '-';
        std::snprintf(buf, sizeof buf, "%02X", b[i]);
        out += buf;
    }
    return out;
}

}  // namespace

// An "@" settles the matter: such a key is an e-mail or nothing. The rest must come bare, without
// punctuation or surrounding blanks. A phone number needs its "+55", so 11 digits are only ever
// tried as a CPF, and "+5511987654321", though 14 characters long like a CNPJ, fails the digit
// test and reaches the phone check.
TACBrPIXTipoChave DetectarTipoChave(std::string_view chave) {
    if (chave.find('@') != std::string_view::npos)
        return email_valido(chave) ? tchEmail : tchNenhuma;
    if (chave.size() == 11 && cpf_valido(chave)) return tchCPF;
    if (chave.size() == 14 && cnpj_valido(chave)) return tchCNPJ;
    if (celular_valido(chave)) return tchCelular;
    if (aleatoria_valida(chave)) return tchAleatoria;
    return tchNenhuma;
}

// The match is exact and case-sensitive: "sp" and an empty text both raise.
void ValidarUF(std::string_view uf) {
    static constexpr std::array<std::string_view, 27> ufs{
        "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
        "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    for (auto u : ufs)
        if (u == uf) return;
    throw core::Error("UF inválida: " + std::string(uf));
}

std::string RemoverAcentos(std::string_view texto) {
    // Latin-1 supplement letters U+00C0..U+00FF, by code point.
    static constexpr std::string_view plano =
        "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string out;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t inicio = i;
        const char32_t cp = core::utf8_decode(texto, i);
        // utf8_decode moves i past the character. "á" is U+00E1, index 33 of the table, which
        // holds "a". The signs × and ÷ lie inside the range but are not letters, so they are
        // copied; their slots only keep the later indexes aligned.
        if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7)
            out += plano[cp - 0xC0];
        else
            out.append(texto.substr(inicio, i - inicio));
    }
    return out;
}

std::string SomenteNumeros(std::string_view texto) {
    std::string out;
    for (char c : texto)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

DocumentoDevedor NormalizarDocumento(std::string_view documento) {
    for (char c : documento)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '/' || c == ' '))
            throw core::Error("CPF/CNPJ do devedor inválido: " + std::string(documento));
    const std::string d = SomenteNumeros(documento);
    if (d.size() > 14) throw core::Error("CPF/CNPJ do devedor inválido: " + std::string(documento));
    DocumentoDevedor r;
    if (d.empty()) return r;
    // The digit count alone picks the kind, and check digits are not tested. Ten digits
    // "1234567890" become the CPF "01234567890"; twelve digits become a CNPJ with two zeros in
    // front.
    if (d.size() < 12)
        r.cpf = std::string(11 - d.size(), '0') + d;
    else
        r.cnpj = std::string(14 - d.size(), '0') + d;
    return r;
}

std::string CodificarURL(std::string_view s) {
    static constexpr char hexd[] = "0123456789ABCDEF";
    std::string out;
    // Iterating as unsigned char keeps c >> 4 within the table for bytes above 7F; "ã" in UTF-8
    // becomes "%C3%A3".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hexd[c >> 4];
            out += hexd[c & 15];
        }
    }
    return out;
}

// The amount of the BR Code's field 54 (and of the charge's "original"): at most 13
// characters, 9999999999.99.
std::string FormatarValor(double valor) {
    if (!std::isfinite(valor))
        throw core::Error("Valor do campo 54 do BR Code inválido: não é um número");
    // Near the largest double the cents overflow to infinity, which to_chars writes as "inf".
    const double centavos = std::round(valor * 100.0) / 100.0;
    char buf[16];
    // to_chars ignores the locale: the separator is always ".".
    const auto r = std::to_chars(buf, buf + sizeof buf, centavos, std::chars_format::fixed, 2);
    if (!std::isfinite(centavos) || r.ec != std::errc() || r.ptr - buf > 13)
        throw core::Error("Valor do campo 54 do BR Code inválido: mais de 13 caracteres");
    std::string s(buf, r.ptr);
    // A tiny negative such as -0.001 rounds to minus zero, which would otherwise be written with
    // its sign.
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string NovoTxId() {
    return hex(guid_bytes(), false);
}

std::string NovoGuidComChaves() {
    return "{" + hex(guid_bytes(), true) + "}";
}

}  // namespace korva::banking::pix
