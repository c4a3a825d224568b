// Banco do Nordeste.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco004 : public BancoBoleto {
public:
    TgbBanco004() : BancoBoleto("004", "BANCO DO NORDESTE") {}

    // The digit is taken over the number as nosso_numero() returns it, so the bar code and the
    // printed slip carry the same number and digit.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso_numero(t), 8, false);
    }

    // Agency, account and its digit, nosso número and its digit, portfolio, "000".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        // The widths add up to the 25 positions of the free field: 4 + 7 + 1 + 7 + 1 + 2 + 3.
        return Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
               Digitos(campo::Conta, conta.NumeroConta, 7) +
               Digitos(campo::DigitoConta, conta.DigitoConta, 1) + nosso_numero(t) +
               CalcularDigitoNossoNumero(t) + Digitos(campo::Carteira, t.Carteira, 2) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        // The slip shows the portfolio as stored, while the bar code takes it through Digitos at
        // width 2.
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 7);
    }
};

}  // namespace

// Kept outside the unnamed namespace because banks.cpp declares and calls it; the signature must
// match that declaration.
void registrar_004(RegistroBancos& r) {
    registrar<TgbBanco004>(r, "004");
}

}  // namespace korva::banking::banks
