#pragma once
// What the bank rule classes share.
#include <initializer_list>
#include <string>
#include <string_view>

#include "banking/bank_rules.h"
#include "banking/enums.h"
#include "banking/titulo.h"

namespace korva::banking::banks {

// The decimal digits of the text alone.
std::string digitos(std::string_view text);
// A number and its check digit typed in two fields, as one text (blanks around each dropped).
std::string com_digito(std::string_view numero, std::string_view digito);
// The document kind as the banks abbreviate it ("DM", "RC" ...).
std::string sigla_especie(TEspecieDocumento especie);
// "AAAA-D / CCCCC-D" with each digit only when it is set.
std::string agencia_conta(const TgbContaBancaria& conta);

// A bank that has a name. It writes no remittance and reads no return unless its class says
// so: a bank whose collection-file layout was not checked is refused rather than written
// unchecked.
class BancoBase : public RegraBanco {
public:
    BancoBase(std::string codigo, std::string nome)
        : codigo_(std::move(codigo)), nome_(std::move(nome)) {}
    bool Publica(Operacao op) const override;
    std::string GetNomeBanco() const override { return nome_; }
    const std::string& Codigo() const { return codigo_; }

protected:
    // The slip rules: nosso número digit, free field and FormatarBoleto.
    virtual bool TemRegrasBoleto() const { return false; }

private:
    std::string codigo_;
    std::string nome_;
};

// The title's fields as the slip rules name them in refusals.
namespace campo {
inline constexpr std::string_view NossoNumero = "Nosso número (NossoNumero)";
inline constexpr std::string_view SeuNumero = "Seu número (SeuNumero)";
inline constexpr std::string_view Carteira = "Carteira (Carteira)";
inline constexpr std::string_view Parcela = "Parcela (Parcela)";
inline constexpr std::string_view Agencia = "Agência (CodigoAgencia)";
inline constexpr std::string_view AgenciaDigito = "Agência e dígito (CodigoAgencia, DigitoAgencia)";
inline constexpr std::string_view Posto = "Posto da agência (PostoAgencia)";
inline constexpr std::string_view Conta = "Conta (NumeroConta)";
inline constexpr std::string_view DigitoConta = "Dígito da conta (DigitoConta)";
inline constexpr std::string_view ContaDigito = "Conta e dígito (NumeroConta, DigitoConta)";
inline constexpr std::string_view CodigoCedente = "Código do cedente (CodigoCedente)";
inline constexpr std::string_view CodigoConvenio = "Convênio (CodigoConvenio)";
}  // namespace campo

// A bank with its slip rules. Every field the layout reads goes through Digitos, so a value
// that does not fit is refused by name instead of being cut into another title's code.
class BancoBoleto : public BancoBase {
public:
    using BancoBase::BancoBase;

protected:
    bool TemRegrasBoleto() const override { return true; }

    // The field's digits, zero-filled on the left to the width. Blanks around the value are
    // dropped; an empty value, a non-digit or more digits than the width are refused.
    std::string Digitos(std::string_view nome, std::string_view valor, int largura) const;
    // As Digitos, but an empty value gives the fallback (itself checked).
    std::string DigitosOuPadrao(std::string_view nome, std::string_view valor, int largura,
                                std::string_view padrao) const;
    // The field's digits as typed, checked as Digitos but not filled.
    std::string DigitosLivres(std::string_view nome, std::string_view valor, int largura) const;
    [[noreturn]] void Recusar(std::string_view nome, std::string_view valor,
                              std::string_view motivo) const;
};

template <class T>
void registrar(RegistroBancos& r, const char* codigo) {
    r.Registrar(std::string("TgbBanco") + codigo, [] { return std::make_unique<T>(); });
}

void registrar_so_nome(RegistroBancos& r, const char* codigo, const char* nome);

}  // namespace korva::banking::banks
