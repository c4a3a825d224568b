// Caixa Econômica Federal, beneficiary code of 6 digits and 17-digit nosso número.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco104 : public BancoBoleto {
public:
    TgbBanco104() : BancoBoleto("Caixa Econ. Federal") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso_numero(t), 9, false);
    }

    // Beneficiary and its digit, the nosso número in three pieces with its two leading
    // constants (kind of collection, who issues) between them, and a digit over the 24.
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string beneficiario = zeros(t.Cedente.CodigoCedente, 6);
        std::string nn = nosso_numero(t);
        std::string campo = beneficiario + DigitoModulo11(beneficiario, 9, false) +
                            nn.substr(2, 3) + nn.substr(0, 1) + nn.substr(5, 3) + nn.substr(1, 1) +
                            nn.substr(8, 9);
        return campo + DigitoModulo11(campo, 9, false);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        std::string beneficiario = zeros(t.Cedente.CodigoCedente, 6);
        x.AgenciaCodigo = t.Cedente.ContaBancaria.CodigoAgencia + " / " + beneficiario + "-" +
                          DigitoModulo11(beneficiario, 9, false);
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.CobrancaRegistrada == 1 ? "RG" : "SR";
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    // A sequence of up to 15 digits gets the constants 1 (registered) or 2 and 4 (issued by
    // the beneficiary) in front; a 17-digit number is taken as it is.
    static std::string nosso_numero(const TgbTitulo& t) {
        std::string d = digitos(t.NossoNumero);
        if (d.size() > 15) return zeros(d, 17);
        return std::string(t.CobrancaRegistrada == 1 ? "1" : "2") + "4" + zeros(d, 15);
    }
};

}  // namespace

void registrar_104(RegistroBancos& r) {
    registrar<TgbBanco104>(r, "104");
}

}  // namespace korva::banking::banks
