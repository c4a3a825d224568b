// Banco Real and Banco Real ABN AMRO: agency, account, the "dígitão" and a 13-digit nosso
// número.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class LayoutReal : public BancoBoleto {
public:
    using BancoBoleto::BancoBoleto;

    // The dígitão: modulo 10 over nosso número, agency and account.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        return DigitoModulo10(zeros(t.NossoNumero, 13) + zeros(conta.CodigoAgencia, 4) +
                              zeros(conta.NumeroConta, 7));
    }

    // Agency (4), account (7), dígitão, nosso número (13).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        return zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 7) +
               CalcularDigitoNossoNumero(t) + zeros(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        x.AgenciaCodigo = zeros(conta.CodigoAgencia, 4) + "/" + zeros(conta.NumeroConta, 7) + "/" +
                          CalcularDigitoNossoNumero(t);
        x.NossoNumero = zeros(t.NossoNumero, 13);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }
};

class TgbBanco275 : public LayoutReal {
public:
    TgbBanco275() : LayoutReal("Banco Real S.A.") {}
};

class TgbBanco356 : public LayoutReal {
public:
    TgbBanco356() : LayoutReal("Banco Real ABN AMRO") {}
};

}  // namespace

void registrar_356(RegistroBancos& r) {
    registrar<TgbBanco275>(r, "275");
    registrar<TgbBanco356>(r, "356");
}

}  // namespace korva::banking::banks
