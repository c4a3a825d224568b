// Santander.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco033 : public BancoBoleto {
public:
    TgbBanco033() : BancoBoleto("033", "Santander") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso_numero(t), 9, false);
    }

    // "9", beneficiary code (7), nosso número with its digit (13), IOF "0", portfolio (3).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        // 1 + 7 + 12 + 1 + 1 + 3 gives the 25 positions of the free field. Agency and account do
        // not appear in it; the beneficiary code stands in their place.
        return "9" + Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 7) + nosso_numero(t) +
               CalcularDigitoNossoNumero(t) + "0" + Digitos(campo::Carteira, t.Carteira, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        // Printed with the beneficiary code as stored, not the account number, and without the
        // width of 7 that the bar code applies.
        x.AgenciaCodigo = t.Cedente.ContaBancaria.CodigoAgencia + " / " + t.Cedente.CodigoCedente;
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    // The one place that sets the width of 12, shared by the digit, the bar code and the slip.
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 12);
    }
};

}  // namespace

void registrar_033(RegistroBancos& r) {
    registrar<TgbBanco033>(r, "033");
}

}  // namespace korva::banking::banks
