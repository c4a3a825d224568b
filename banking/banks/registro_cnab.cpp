/*
 * Writes and reads the fixed-width lines of CNAB files, addressing fields by first and last
 * column, counted from 1 and both included. RegistroCnab starts as a blank line; its setters check
 * and format a value and pass it to colocar, which alone changes the line. LeituraCnab maps
 * columns to bytes once, in its constructor, and its getters all cut their text through that map.
 * Bad data throws core::Error naming the field or line, while a wrong column range on the writing
 * side throws std::logic_error. The free functions build or check whole lists, postal codes and
 * refusal messages.
 */
#include "banking/banks/registro_cnab.h"

#include <cstdio>

#include "banking/fields.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

// Writes the field's size as the layouts do, for messages only: width 13 with decimals gives
// "9(11)V99", the two decimals being part of the width.
std::string picture(char tipo, size_t largura, bool decimais = false) {
    if (decimais) return "9(" + std::to_string(largura - 2) + ")V99";
    return std::string(1, tipo) + "(" + std::to_string(largura) + ")";
}

// "RUA, NUMERO COMPLEMENTO" within `largura` columns.
std::string endereco_cnab(const TgbEndereco& e, size_t largura) {
    // As the field takes it: upper case without accents, one character per column.
    auto campo = [](std::string_view t) {
        return core::trim(AjustarCampo(t, static_cast<int>(t.size()), true));
    };
    const std::string rua = campo(e.Rua), numero = campo(e.Numero);
    const std::string complemento = campo(e.Complemento);
    // The number finds the house, so it goes whole; then the complement, and the street
    // gives way first.
    const std::string fim = numero.empty()        ? complemento
                            : complemento.empty() ? numero
                                                  : numero + " " + complemento;
    // The comma introduces a house number; a complement alone follows the street after a blank.
    const std::string separador = numero.empty() ? " " : ", ";
    // With one part missing no separator is wanted. The result may exceed the width here; XCortado
    // brings it to the field's size.
    if (rua.empty() || fim.empty()) return rua + fim;
    if (rua.size() + separador.size() + fim.size() <= largura) return rua + separador + fim;
    // No room is left for even one letter of the street. This test also keeps the subtraction
    // below from wrapping around.
    if (separador.size() + fim.size() >= largura) return fim;
    // "RUA DAS FLORES" with "123 AP 4" in 20 columns keeps 20 - 2 - 8 = 10 letters: "RUA DAS FL,
    // 123 AP 4". The trim drops a blank left where the street was cut.
    return core::trim_right(rua.substr(0, largura - separador.size() - fim.size())) + separador +
           fim;
}

}  // namespace

// The index counts from 0 and people count from 1. The phrase is made to follow "O campo X" in the
// messages of RegistroCnab and cep_cnab.
std::string dono_titulo(int indice, std::string_view numero_documento) {
    return "do título " + std::to_string(indice + 1) + " (documento " +
           core::trim(numero_documento) + ")";
}

void recusar_na_remessa(int indice, std::string_view numero_documento, std::string_view motivo) {
    throw core::Error("O título " + std::to_string(indice + 1) + " (documento " +
                      core::trim(numero_documento) +
                      ") não vai no arquivo remessa: " + std::string(motivo));
}

// Lines are numbered from 1 for the messages, and retorno_341 also compares that number with the
// sequence in each record. One line of the wrong width throws, so no partial list is returned.
std::vector<LeituraCnab> ler_registros(const std::vector<std::string>& linhas, size_t largura) {
    std::vector<LeituraCnab> r;
    r.reserve(linhas.size());
    for (size_t n = 0; n < linhas.size(); ++n)
        r.emplace_back(linhas[n], n + 1, largura);
    return r;
}

// Must always throw: retorno_341 fills the caller's object right after this call, with no check of
// its own.
void recusar_sem_trailer(size_t ultima_linha) {
    throw core::Error("O arquivo retorno termina na linha " + std::to_string(ultima_linha) +
                      " sem o trailer do arquivo (registro 9): chegou incompleto");
}

void recusar_depois_do_trailer(size_t linha) {
    throw core::Error("A linha " + std::to_string(linha) +
                      " do arquivo retorno vem depois do trailer do arquivo");
}

std::string cep_cnab(const TgbEndereco& e, std::string_view campo, const std::string& dono) {
    std::string cep;
    for (char c : e.CEP.str())
        if (c >= '0' && c <= '9') cep += c;
    // A missing postal code is accepted and written as zeros; only one with some digits but not
    // eight is refused. "12345-678" gives "12345678".
    if (cep.empty()) return "00000000";
    if (cep.size() != 8) {
        throw core::Error("O campo " + std::string(campo) + " " + dono + " deve ter 8 dígitos: \"" +
                          std::string(e.CEP.str()) + "\"");
    }
    return cep;
}

// Columns that no setter touches stay blank, so a numeric field without a value needs Z or N to
// hold zeros.
RegistroCnab::RegistroCnab(size_t largura, std::string dono)
    : linha_(largura, ' '), dono_(std::move(dono)) {}

void RegistroCnab::colocar(size_t de, size_t ate, const std::string& valor) {
    // The value must fill the range exactly, so the line never changes length and no neighbouring
    // field moves. A failure here means the calling code has its columns wrong, not that the user
    // typed bad data, hence the logic_error.
    if (de < 1 || ate > linha_.size() || ate - de + 1 != valor.size()) {
        throw std::logic_error("campo fora do registro: colunas " + std::to_string(de) + " a " +
                               std::to_string(ate));
    }
    linha_.replace(de - 1, valor.size(), valor);
}

void RegistroCnab::recusar(std::string_view campo, std::string_view motivo,
                           std::string_view valor) const {
    throw core::Error("O campo " + std::string(campo) + " " + dono_ + " " + std::string(motivo) +
                      ": \"" + std::string(valor) + "\"");
}

RegistroCnab& RegistroCnab::N(size_t de, size_t ate, std::string_view campo,
                              std::string_view digitos) {
    size_t largura = ate - de + 1;
    std::string v = core::trim(digitos);
    // An empty number becomes zeros here, unlike BancoBoleto::Digitos, which refuses it.
    if (v.empty()) v = "0";
    if (!SoDigitos(v)) recusar(campo, "aceita apenas dígitos", v);
    if (v.size() > largura) recusar(campo, "não cabe em " + picture('9', largura), v);
    colocar(de, ate, std::string(largura - v.size(), '0') + v);
    return *this;
}

RegistroCnab& RegistroCnab::N(size_t de, size_t ate, std::string_view campo, long long numero) {
    // Tested before the conversion so that the message speaks of a negative value and not of a
    // non-digit.
    if (numero < 0) recusar(campo, "não aceita valor negativo", std::to_string(numero));
    return N(de, ate, campo, std::to_string(numero));
}

RegistroCnab& RegistroCnab::V(size_t de, size_t ate, std::string_view campo, Money valor) {
    size_t largura = ate - de + 1;
    // The field holds cents without a separator: 1234.56 in 13 columns becomes "0000000123456".
    // The sign is tested on the rounded cents, and the formatted text serves only the messages.
    long long centavos = valor.rounded_cents();
    std::string texto = FormatarValor(valor);
    if (centavos < 0) recusar(campo, "não aceita valor negativo", texto);
    std::string v = std::to_string(centavos);
    if (v.size() > largura) recusar(campo, "não cabe em " + picture('9', largura, true), texto);
    colocar(de, ate, std::string(largura - v.size(), '0') + v);
    return *this;
}

RegistroCnab& RegistroCnab::X(size_t de, size_t ate, std::string_view campo,
                              std::string_view texto) {
    size_t largura = ate - de + 1;
    // The banks take upper case without accents; the normalised text must fit whole.
    std::string v = core::trim_right(AjustarCampo(texto, static_cast<int>(texto.size()), true));
    if (v.size() > largura) recusar(campo, "não cabe em " + picture('X', largura), texto);
    v.resize(largura, ' ');
    colocar(de, ate, v);
    return *this;
}

// Cuts text that is too long instead of refusing it as X does, so it suits only fields that may
// lose their end.
RegistroCnab& RegistroCnab::XCortado(size_t de, size_t ate, std::string_view texto) {
    colocar(de, ate, AjustarCampo(texto, static_cast<int>(ate - de + 1), true));
    return *this;
}

RegistroCnab& RegistroCnab::XEndereco(size_t de, size_t ate, const TgbEndereco& endereco) {
    return XCortado(de, ate, endereco_cnab(endereco, ate - de + 1));
}

RegistroCnab& RegistroCnab::D(size_t de, size_t ate, std::string_view campo, core::DateTime data) {
    size_t largura = ate - de + 1;
    if (largura != 6 && largura != 8) throw std::logic_error("data de largura inválida");
    // An unset date is written as zeros, which LeituraCnab::D reads back as unset. It must come
    // before the year test, which is meant for real dates.
    if (data.value() == 0) return Z(de, ate);
    if (data.year() < 1900 || data.year() > 9999) {
        recusar(campo, "não é uma data do leiaute", data.to_date_string());
    }
    colocar(de, ate, data.format(largura == 8 ? "ddmmyyyy" : "ddmmyy"));
    return *this;
}

RegistroCnab& RegistroCnab::Z(size_t de, size_t ate) {
    colocar(de, ate, std::string(ate - de + 1, '0'));
    return *this;
}

LeituraCnab::LeituraCnab(std::string_view linha, size_t numero_linha, size_t largura)
    : linha_(linha), numero_(numero_linha) {
    for (size_t i = 0; i < linha.size(); ++i) {
        // In UTF-8 a continuation byte has the form 10xxxxxx, so only the first byte of each
        // character opens a column. "AÇÃO" takes 6 bytes but 4 columns, starting at 0, 1, 3 and 5.
        if ((static_cast<unsigned char>(linha[i]) & 0xC0) != 0x80) inicio_.push_back(i);
    }
    if (inicio_.size() != largura) {
        throw core::Error("A linha " + std::to_string(numero_linha) + " do arquivo retorno tem " +
                          std::to_string(inicio_.size()) + " colunas; o leiaute tem " +
                          std::to_string(largura));
    }
    // Adds the end of the line as one extra start, so that a field ending in the last column has a
    // limit too. It comes after the width check, which would otherwise count one column too many.
    inicio_.push_back(linha.size());
}

std::string LeituraCnab::colunas(size_t de, size_t ate) const {
    // Column `de` starts at entry de - 1, and the field ends where the column after `ate` starts.
    // In "AÇÃO", columns 2 to 3 run from byte 1 to byte 5. The range must lie within the layout's
    // width, as it is not checked here.
    size_t a = inicio_[de - 1];
    size_t b = inicio_[ate];
    return std::string(linha_.substr(a, b - a));
}

void LeituraCnab::recusar(size_t de, size_t ate, std::string_view campo,
                          std::string_view valor) const {
    throw core::Error("A linha " + std::to_string(numero_) + " do arquivo retorno, colunas " +
                      std::to_string(de) + " a " + std::to_string(ate) + " (" + std::string(campo) +
                      "), não é numérica: \"" + std::string(valor) + "\"");
}

std::string LeituraCnab::X(size_t de, size_t ate) const {
    return core::trim(colunas(de, ate));
}

// The text is not trimmed, so a partly blank field is refused, and leading zeros stay: codes such
// as "06" are looked up with them.
std::string LeituraCnab::N(size_t de, size_t ate, std::string_view campo) const {
    std::string v = colunas(de, ate);
    if (!SoDigitos(v)) recusar(de, ate, campo, v);
    return v;
}

// The field must fit a long long, which up to 18 digits always do; std::stoll throws its own
// exception beyond the range.
long long LeituraCnab::Numero(size_t de, size_t ate, std::string_view campo) const {
    return std::stoll(N(de, ate, campo));
}

Money LeituraCnab::V(size_t de, size_t ate, std::string_view campo) const {
    return Money::from_cents(Numero(de, ate, campo));
}

void LeituraCnab::ConferirContagem(size_t de, size_t ate, std::string_view campo, long long contado,
                                   std::string_view contexto) const {
    // Compared as numbers, so the zeros on the left do not matter: "000007" agrees with 7.
    // `contexto` introduces the counted value in the message, as in "informa 7 e a linha é a 8".
    long long informado = Numero(de, ate, campo);
    if (informado == contado) return;
    throw core::Error("A linha " + std::to_string(numero_) + " do arquivo retorno, colunas " +
                      std::to_string(de) + " a " + std::to_string(ate) + " (" + std::string(campo) +
                      "), informa " + std::to_string(informado) + " e " + std::string(contexto) +
                      " " + std::to_string(contado));
}

core::DateTime LeituraCnab::D(size_t de, size_t ate, std::string_view campo) const {
    std::string v = colunas(de, ate);
    // Blanks and zeros both mean no date and must be caught before the digit check, which would
    // refuse the blanks.
    if (core::trim(v).empty() || v.find_first_not_of('0') == std::string::npos) return {};
    if (!SoDigitos(v)) recusar(de, ate, campo, v);
    int dia = std::stoi(v.substr(0, 2));
    int mes = std::stoi(v.substr(2, 2));
    int ano = std::stoi(v.substr(4));
    // A two-digit year is taken as 20xx: "311225" gives day 31, month 12 and year 2025. An
    // eight-column date already carries its century.
    if (v.size() == 6) ano += 2000;
    // Digits alone do not make a date: "310225" would be 31 February and is refused with its line
    // and columns.
    if (!core::DateTime::is_valid_date(ano, mes, dia)) {
        throw core::Error("A linha " + std::to_string(numero_) + " do arquivo retorno, colunas " +
                          std::to_string(de) + " a " + std::to_string(ate) + " (" +
                          std::string(campo) + "), não é uma data: \"" + v + "\"");
    }
    return core::DateTime::from_date(ano, mes, dia);
}

}  // namespace korva::banking::banks
