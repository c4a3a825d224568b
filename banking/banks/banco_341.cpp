// Itaú.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco341 : public BancoBoleto {
public:
    TgbBanco341() : BancoBoleto("Banco Itaú S.A.") {}

    // The DAC: modulo 10 over agency, account, portfolio and nosso número, or over portfolio
    // and nosso número alone for the portfolios that do not tie the title to an account.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string carteira = zeros(t.Carteira, 3);
        std::string nn = zeros(t.NossoNumero, 8);
        if (carteira == "126" || carteira == "131" || carteira == "146" || carteira == "150" ||
            carteira == "168") {
            return DigitoModulo10(carteira + nn);
        }
        return DigitoModulo10(zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 5) +
                              carteira + nn);
    }

    // Portfolio (3), nosso número (8), DAC, agency (4), account (5), account DAC, "000".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string agencia_conta = zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 5);
        return zeros(t.Carteira, 3) + zeros(t.NossoNumero, 8) + CalcularDigitoNossoNumero(t) +
               agencia_conta + DigitoModulo10(agencia_conta) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string ag_conta = zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 5);
        x.AgenciaCodigo = zeros(conta.CodigoAgencia, 4) + " / " + zeros(conta.NumeroConta, 5) +
                          "-" + DigitoModulo10(ag_conta);
        x.NossoNumero = zeros(t.Carteira, 3) + "/" + zeros(t.NossoNumero, 8) + "-" +
                        CalcularDigitoNossoNumero(t);
        x.Carteira = zeros(t.Carteira, 3);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }
};

}  // namespace

void registrar_341(RegistroBancos& r) {
    registrar<TgbBanco341>(r, "341");
}

}  // namespace korva::banking::banks
