// Bradesco, and Cresol, which follows Bradesco's free-field layout.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class LayoutBradesco : public BancoBoleto {
public:
    using BancoBoleto::BancoBoleto;

    // Portfolio and nosso número, weights 2-7; remainder 1 is written P.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        int r = RestoModulo11(zeros(t.Carteira, 2) + zeros(t.NossoNumero, 11), 7);
        if (r == 0) return "0";
        if (r == 1) return "P";
        return std::to_string(11 - r);
    }

    // Agency (4), portfolio (2), nosso número (11), account (7), "0".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        return zeros(conta.CodigoAgencia, 4) + zeros(t.Carteira, 2) + zeros(t.NossoNumero, 11) +
               zeros(conta.NumeroConta, 7) + "0";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = zeros(t.Carteira, 2) + "/" + zeros(t.NossoNumero, 11) + "-" +
                        CalcularDigitoNossoNumero(t);
        x.Carteira = zeros(t.Carteira, 2);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }
};

class TgbBanco237 : public LayoutBradesco {
public:
    TgbBanco237() : LayoutBradesco("BRADESCO S.A.") {}
};

class TgbBanco133 : public LayoutBradesco {
public:
    TgbBanco133() : LayoutBradesco("CRESOL") {}
};

}  // namespace

void registrar_237(RegistroBancos& r) {
    registrar<TgbBanco237>(r, "237");
    registrar<TgbBanco133>(r, "133");
}

}  // namespace korva::banking::banks
