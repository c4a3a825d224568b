// Banestes: the free field is the ASBACE key.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco021 : public BancoBoleto {
public:
    TgbBanco021() : BancoBoleto("BANESTES") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(zeros(t.NossoNumero, 8), 9, false);
    }

    // Nosso número (8), account with its digit (11), collection kind, "021" and two digits.
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string base = zeros(t.NossoNumero, 8) +
                           zeros(conta.NumeroConta + conta.DigitoConta, 11) +
                           (t.CobrancaRegistrada == 1 ? "4" : "2") + "021";
        return base + DigitosChave(base);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = zeros(t.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

    // First digit modulo 10; second modulo 11 with weights 2-7 over the key and the first.
    // A remainder of 1 has no second digit: the first is raised by one and the second redone.
    static std::string DigitosChave(const std::string& base) {
        int d1 = DigitoModulo10(base)[0] - '0';
        for (;;) {
            int r = RestoModulo11(base + std::to_string(d1), 7);
            if (r == 0) return std::to_string(d1) + "0";
            if (r != 1) return std::to_string(d1) + std::to_string(11 - r);
            d1 = (d1 + 1) % 10;
        }
    }
};

}  // namespace

void registrar_021(RegistroBancos& r) {
    registrar<TgbBanco021>(r, "021");
}

}  // namespace korva::banking::banks
