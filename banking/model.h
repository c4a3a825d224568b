#pragma once
// The parties of a bank slip: bank, address, bank account, person and assignor.
#include <string>
#include <string_view>

#include "banking/enums.h"

namespace korva::banking {

// Text with a fixed capacity in characters: longer values are cut on assignment.
template <size_t N>
class FixedText {
public:
    FixedText() = default;
    FixedText(std::string_view s) { assign(s); }
    FixedText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool operator==(const FixedText&) const = default;

private:
    void assign(std::string_view s) {
        size_t chars = 0, i = 0;
        while (i < s.size() && chars < N) {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
                ++i;
            ++chars;
        }
        value_.assign(s.substr(0, i));
    }
    std::string value_;
};

class TgbBanco {
public:
    // Kept as three digits, right-justified with zeros; "000" is kept as empty.
    const std::string& Codigo() const { return codigo_; }
    void SetCodigo(std::string_view codigo);
    // Check digit of the code (modulo 11, weights 2-9); empty for an empty code.
    std::string Digito() const;
    // The display name from the bank's rule class.
    std::string Nome() const;
    void Assign(const TgbBanco& other) { SetCodigo(other.codigo_); }

private:
    std::string codigo_;
};

struct TgbEndereco {
    std::string Rua, Numero, Complemento, Bairro, Cidade;
    FixedText<2> Estado;
    FixedText<8> CEP;
    std::string EMail;

    void Assign(const TgbEndereco& other) { *this = other; }
};

struct TgbContaBancaria {
    TgbBanco Banco;
    std::string CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta, DigitoConta;
    std::string BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente;
    std::string NumeroContaCorrespondente, DigitoContaCorrespondente;
    std::string CIP, NomeCliente, TipoConta, UsoBanco, TipoContrato, NumeroContrato, DigitoContrato;
    int ImprimirDigitoBoleto = 0;  // 1: reports print the nosso número with its digit
    int NossoNumeroRegraPadrao = 0;
    std::string BoletoResponsabilidade;

    // Every field, so that a copied title composes and prints as the original.
    void Assign(const TgbContaBancaria& other);
};

struct TgbPessoa {
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    std::string NumeroCPFCGC;
    std::string Nome;
    std::string EnderecoCedente;
    std::string RazaoSocial;
    TgbEndereco Endereco;
    TgbContaBancaria ContaBancaria;

    virtual ~TgbPessoa() = default;
    void Assign(const TgbPessoa& other);
};

struct TgbCedente : TgbPessoa {
    std::string CodigoConvenio, IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente,
        DigitoCodigoCedente, LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;

    // Every field, so that a copied title composes and prints as the original.
    void Assign(const TgbCedente& other);
};

}  // namespace korva::banking
