/*
 * Reads one entry of a taxpayer register reply into a TXMLCadastro and checks or formats the
 * values around it: state code, postal code and CNPJ. LeIdentificacao and LeEndereco read through
 * TextoTag, which gives empty text for a missing element, and through TextoDecodificado for names
 * and address text. Both overwrite the fields they handle and leave the others alone, CEP among
 * them, so a record can be reused from entry to entry.
 */
#include "integration/cadastro.h"

#include <vector>

#include "platform/net/xml.h"

namespace korva::integration {

// Built on the first call and kept for the life of the program, so the reference stays valid.
const std::vector<std::string>& UFsCadastro() {
    static const std::vector<std::string> ufs = {
        "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
        "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return ufs;
}

std::string NomeDocumento(TTipoDocumentoConsulta tipo) {
    switch (tipo) {
        case TTipoDocumentoConsulta::tdCNPJ:
            return "CNPJ";
        case TTipoDocumentoConsulta::tdIE:
            return "IE";
        case TTipoDocumentoConsulta::tdCPF:
            return "CPF";
    }
    return "";
}

// Works on raw text without parsing it. The opening tag must match exactly, so one that carries
// attributes is not found.
std::string GetValueTag(std::string_view tag, std::string_view texto) {
    const std::string abre = "<" + std::string(tag) + ">";
    const std::string fecha = "</" + std::string(tag) + ">";
    const auto inicio = texto.find(abre);
    const auto fim = texto.find(fecha);
    if (inicio == std::string_view::npos || fim == std::string_view::npos) return "";
    const auto de = inicio + abre.size();
    // A closing tag ahead of the opening one would make the unsigned length wrap around.
    if (fim < de) return "";
    return std::string(texto.substr(de, fim - de));
}

bool FindString(std::string_view sub, std::string_view texto) {
    return texto.find(sub) != std::string_view::npos;
}

std::string TextoTag(const pugi::xml_node& from, std::string_view tag) {
    const pugi::xml_node n = net::find_first(from, tag);
    return n ? n.child_value() : "";
}

std::string TextoDecodificado(const pugi::xml_node& from, std::string_view tag) {
    return net::decode_entities(TextoTag(from, tag));
}

void LeIdentificacao(const pugi::xml_node& inf_cad, TXMLCadastro& c) {
    c.SituacaoCadastro = TextoTag(inf_cad, "cSit");
    c.Nome = TextoDecodificado(inf_cad, "xNome");
    c.Fantasia = TextoDecodificado(inf_cad, "xFant");
    c.CNPJ = TextoTag(inf_cad, "CNPJ");
    c.IE = TextoTag(inf_cad, "IE");
    c.RegimeApuracao = TextoTag(inf_cad, "xRegApur");
    c.CNAE = TextoTag(inf_cad, "CNAE");
    c.UF = TextoTag(inf_cad, "UF");
}

void LeEndereco(const pugi::xml_node& inf_cad, TXMLCadastro& c) {
    c.Endereco = TextoDecodificado(inf_cad, "xLgr");
    const std::string complemento = TextoDecodificado(inf_cad, "xCpl");
    // "Rua A" with the complement "Sala 2" becomes "Rua A, Sala 2".
    if (!complemento.empty()) c.Endereco += ", " + complemento;
    c.Numero = TextoTag(inf_cad, "nro");
    c.Bairro = TextoDecodificado(inf_cad, "xBairro");
    // Each register's own city: the one before it in a walk never stays.
    c.Cidade = net::find_first(inf_cad, "xMun") ? TextoDecodificado(inf_cad, "xMun") : "";
}

// Expects the code without its hyphen: "01310100" becomes "01310-100", and five characters or
// fewer come back unchanged.
std::string FormataCEP(const std::string& cep) {
    if (cep.size() < 6) return cep;
    return cep.substr(0, 5) + "-" + cep.substr(5);
}

// Separators are dropped wherever they stand; any other character, lower-case letters included,
// refuses the number.
bool CNPJValido(std::string_view cnpj) {
    std::string d;
    for (const char c : cnpj) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            d += c;
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return false;
    }
    // The length must be settled before the fixed positions 0, 12 and 13 are read.
    if (d.size() != 14) return false;
    // Letters only in the root and order; the check digits stay digits.
    if (d[12] < '0' || d[12] > '9' || d[13] < '0' || d[13] > '9') return false;
    // Fourteen zeros would pass the sums below, as both digits come out as 0.
    if (d.find_first_not_of(d[0]) == std::string::npos) return false;  // 00000000000000 ...
    const auto digito = [&](size_t n) {
        int soma = 0;
        int peso = static_cast<int>(n) - 7;  // 5,4,3,2,9,8,... for 12; 6,5,... for 13
        for (size_t i = 0; i < n; ++i) {
            // The Receita's value of a character: its code less that of '0' (A is 17).
            soma += (d[i] - '0') * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        // For 112223330001 the sum is 102, the remainder 3 and the digit 8; with that 8 appended
        // the sum is 120, the remainder 10 and the digit 1, so the number ends in 81.
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    // The second sum covers the first check digit too, which is why it runs over 13 characters.
    return digito(12) == d[12] - '0' && digito(13) == d[13] - '0';
}

// The comparison is exact, so "sp" and an empty text are refused.
bool UFValida(std::string_view uf) {
    for (const auto& u : UFsCadastro())
        if (u == uf) return true;
    return false;
}

}  // namespace korva::integration
