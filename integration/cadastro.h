#pragma once
// The taxpayer register's answer as the lookup keeps it, and the reading of one register entry
// (infCad) of the authority's reply.
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace korva::integration {

struct TXMLCadastro {
    std::string XML;
    std::string SituacaoRetorno;
    std::string MotivoRetorno;
    std::string SituacaoCadastro;
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;
    bool FalhaComunicacao = false;
};

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };
std::string NomeDocumento(TTipoDocumentoConsulta tipo);

// Text between the first "<tag>" and the first "</tag>"; empty when either is missing.
std::string GetValueTag(std::string_view tag, std::string_view texto);
// The sub-text occurs in the text (case-sensitive).
bool FindString(std::string_view sub, std::string_view texto);

// Text of the first element of that name under `from`.
std::string TextoTag(const pugi::xml_node& from, std::string_view tag);
// The same with character entities decoded (names and addresses).
std::string TextoDecodificado(const pugi::xml_node& from, std::string_view tag);

// Fills the identification of one register entry: cSit, name, trade name, CNPJ, IE, regime,
// CNAE and UF.
void LeIdentificacao(const pugi::xml_node& inf_cad, TXMLCadastro& cadastro);
// Street (with its complement), number and district of the entry's address; the city from
// xMun when present.
void LeEndereco(const pugi::xml_node& inf_cad, TXMLCadastro& cadastro);

// "00000000" -> "00000-000": a "-" before the sixth character when there is one.
std::string FormataCEP(const std::string& cep);

// The tax number has 14 characters (dots, slash, hyphen and spaces between them allowed): 12
// digits or capital letters, as the Receita issues them from July 2026, and two right check
// digits.
bool CNPJValido(std::string_view cnpj);
// The 27 state codes, in the dialog's order.
const std::vector<std::string>& UFsCadastro();
// One of the 27 state codes, upper case.
bool UFValida(std::string_view uf);

}  // namespace korva::integration
