// Bradesco, and Cresol, which follows Bradesco's free-field layout.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

// Builds the check digit, the bar code's free field and the slip's texts for two banks that share
// one layout. The private helpers fix the widths of portfolio and number, so digit, bar code and
// slip work from the same digits. The two bank classes add just a code and a name, and
// registrar_237 enters both in the registry.
class LayoutBradesco : public BancoBoleto {
public:
    using BancoBoleto::BancoBoleto;

    // Portfolio and nosso número, weights 2-7; remainder 1 is written P.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        int r = RestoModulo11(carteira(t) + nosso_numero(t), 7);
        // Remainders 0 and 1 are taken out first because 11 - r would give 11 and 10, two
        // characters where one fits; 2 to 10 give 9 to 1, so remainder 4 gives 7.
        if (r == 0) return "0";
        if (r == 1) return "P";
        return std::to_string(11 - r);
    }

    // Agency (4), portfolio (2), nosso número (11), account (7), "0".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        // 4 + 2 + 11 + 7 + 1 makes 25 positions; the number's digit is not among them.
        return Digitos(campo::Agencia, conta.CodigoAgencia, 4) + carteira(t) + nosso_numero(t) +
               Digitos(campo::Conta, conta.NumeroConta, 7) + "0";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = carteira(t) + "/" + nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = carteira(t);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string carteira(const TgbTitulo& t) const {
        return Digitos(campo::Carteira, t.Carteira, 2);
    }
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 11);
    }
};

class TgbBanco237 : public LayoutBradesco {
public:
    TgbBanco237() : LayoutBradesco("237", "BRADESCO S.A.") {}
};

class TgbBanco133 : public LayoutBradesco {
public:
    TgbBanco133() : LayoutBradesco("133", "CRESOL") {}
};

}  // namespace

void registrar_237(RegistroBancos& r) {
    registrar<TgbBanco237>(r, "237");
    registrar<TgbBanco133>(r, "133");
}

}  // namespace korva::banking::banks
