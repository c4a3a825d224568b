#pragma once
// Fixed-width collection records: writing a field at its columns with the layout's picture,
// and reading one back. Columns are 1-based and inclusive, as the banks' manuals give them.
#include <string>
#include <string_view>
#include <vector>

#include "banking/model.h"
#include "banking/money.h"
#include "platform/core/date_time.h"
#include "platform/core/errors.h"

namespace korva::banking::banks {

// One record being written. Every field that does not fit its picture is refused naming its
// owner (the title or the file) and the field, so nothing is cut into the next column; only
// names and addresses are cut to their width.
class RegistroCnab {
public:
    // `dono` completes the refusal: "do título 2 (documento 123)", "do cabeçalho do arquivo".
    RegistroCnab(size_t largura, std::string dono);

    // 9(n): digits right-aligned, zero-filled.
    RegistroCnab& N(size_t de, size_t ate, std::string_view campo, std::string_view digitos);
    RegistroCnab& N(size_t de, size_t ate, std::string_view campo, long long numero);
    // 9(n)V99 in cents; a negative amount is refused.
    RegistroCnab& V(size_t de, size_t ate, std::string_view campo, Money valor);
    // X(n): upper case without accents, left-aligned, blank-filled; a text that does not fit
    // is refused.
    RegistroCnab& X(size_t de, size_t ate, std::string_view campo, std::string_view texto);
    // X(n) for a name, an address, a district or a city: what does not fit is cut off, as the
    // banks fill the field.
    RegistroCnab& XCortado(size_t de, size_t ate, std::string_view texto);
    // X(n) for an address: street, number and complement, the street cut to make room.
    RegistroCnab& XEndereco(size_t de, size_t ate, const TgbEndereco& endereco);
    // DDMMAAAA on 8 columns, DDMMAA on 6; a date not set is zeros.
    RegistroCnab& D(size_t de, size_t ate, std::string_view campo, core::DateTime data);
    // Zeros over the columns.
    RegistroCnab& Z(size_t de, size_t ate);

    const std::string& Linha() const { return linha_; }

private:
    void colocar(size_t de, size_t ate, const std::string& valor);
    [[noreturn]] void recusar(std::string_view campo, std::string_view motivo,
                              std::string_view valor) const;
    std::string linha_;
    std::string dono_;
};

// One record being read. The line must have the layout's width; a numeric field with another
// character is refused with the line, the columns and the field.
class LeituraCnab {
public:
    LeituraCnab(std::string_view linha, size_t numero_linha, size_t largura);

    // The columns' text, blanks around it dropped.
    std::string X(size_t de, size_t ate) const;
    // The columns' digits as written.
    std::string N(size_t de, size_t ate, std::string_view campo) const;
    long long Numero(size_t de, size_t ate, std::string_view campo) const;
    Money V(size_t de, size_t ate, std::string_view campo) const;
    // DDMMAAAA or DDMMAA; zeros or blanks give a date not set.
    core::DateTime D(size_t de, size_t ate, std::string_view campo) const;
    // Refuses the record unless the count in the columns is `contado`; `contexto` names what
    // was counted ("o arquivo tem", "o lote tem", "a linha é a").
    void ConferirContagem(size_t de, size_t ate, std::string_view campo, long long contado,
                          std::string_view contexto) const;
    size_t NumeroLinha() const { return numero_; }

private:
    std::string colunas(size_t de, size_t ate) const;
    [[noreturn]] void recusar(size_t de, size_t ate, std::string_view campo,
                              std::string_view valor) const;
    std::string_view linha_;
    std::vector<size_t> inicio_;  // byte offset of each character, and the end
    size_t numero_;
};

// The file's records, every line checked for the layout's width before any is read.
std::vector<LeituraCnab> ler_registros(const std::vector<std::string>& linhas, size_t largura);

// A return whose last line is not its file trailer was cut short; a record after the
// trailer belongs to no file.
[[noreturn]] void recusar_sem_trailer(size_t ultima_linha);
[[noreturn]] void recusar_depois_do_trailer(size_t linha);

// "do título N (documento D)" for refusals of a title's field.
std::string dono_titulo(int indice, std::string_view numero_documento);

// A bank's rule refused the title at `indice` while its remittance was written: the refusal,
// after the title and its document, so that one title among many is found.
[[noreturn]] void recusar_na_remessa(int indice, std::string_view numero_documento,
                                     std::string_view motivo);

// Runs a bank's rule for the title at `indice`; what it refuses names that title.
template <class Regra>
auto na_remessa(int indice, std::string_view numero_documento, Regra&& regra) {
    try {
        return regra();
    } catch (const core::Error& e) {
        recusar_na_remessa(indice, numero_documento, e.what());
    }
}

// The CEP's 8 digits, zeros when not given; another count is refused naming the field.
std::string cep_cnab(const TgbEndereco& e, std::string_view campo, const std::string& dono);

}  // namespace korva::banking::banks
