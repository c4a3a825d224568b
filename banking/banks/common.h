#pragma once
// What the bank rule classes share.
#include <initializer_list>
#include <string>
#include <string_view>

#include "banking/bank_rules.h"
#include "banking/enums.h"
#include "banking/titulo.h"

namespace korva::banking::banks {

// The decimal digits of the text, right-justified and zero-filled to the width.
std::string zeros(std::string_view text, int width);
// The decimal digits of the text alone.
std::string digitos(std::string_view text);
// The document kind as the banks abbreviate it ("DM", "RC" ...).
std::string sigla_especie(TEspecieDocumento especie);
// "AAAA-D / CCCCC-D" with each digit only when it is set.
std::string agencia_conta(const TgbContaBancaria& conta);

// A bank that has a name; it writes and reads no collection files. Subclasses publish more.
class BancoBase : public RegraBanco {
public:
    explicit BancoBase(std::string nome) : nome_(std::move(nome)) {}
    bool Publica(Operacao op) const override;
    std::string GetNomeBanco() const override { return nome_; }
    bool GerarRemessa(TgbCobranca&, std::vector<std::string>&) const override { return false; }
    bool LerRetorno(TgbCobranca&, const std::vector<std::string>&) const override { return false; }

protected:
    // The slip rules: nosso número digit, free field and FormatarBoleto.
    virtual bool TemRegrasBoleto() const { return false; }

private:
    std::string nome_;
};

// A bank with its slip rules.
class BancoBoleto : public BancoBase {
public:
    using BancoBase::BancoBase;

protected:
    bool TemRegrasBoleto() const override { return true; }
};

template <class T>
void registrar(RegistroBancos& r, const char* codigo) {
    r.Registrar(std::string("TgbBanco") + codigo, [] { return std::make_unique<T>(); });
}

void registrar_so_nome(RegistroBancos& r, const char* codigo, const char* nome);

}  // namespace korva::banking::banks
