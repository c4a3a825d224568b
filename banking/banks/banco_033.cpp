// Santander.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco033 : public BancoBoleto {
public:
    TgbBanco033() : BancoBoleto("Santander") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(zeros(t.NossoNumero, 12), 9, false);
    }

    // "9", beneficiary code (7), nosso número with its digit (13), IOF "0", portfolio (3).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        return "9" + zeros(t.Cedente.CodigoCedente, 7) + zeros(t.NossoNumero, 12) +
               CalcularDigitoNossoNumero(t) + "0" + zeros(t.Carteira, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = t.Cedente.ContaBancaria.CodigoAgencia + " / " + t.Cedente.CodigoCedente;
        x.NossoNumero = zeros(t.NossoNumero, 12) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }
};

}  // namespace

void registrar_033(RegistroBancos& r) {
    registrar<TgbBanco033>(r, "033");
}

}  // namespace korva::banking::banks
