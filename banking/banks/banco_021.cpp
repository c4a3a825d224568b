// Banestes: the free field is the ASBACE key.
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

class TgbBanco021 : public BancoBoleto {
public:
    TgbBanco021() : BancoBoleto("021", "BANESTES") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso_numero(t), 9, false);
    }

    // Nosso número (8), account with its digit (11), collection kind, "021" and two digits.
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string base =
            nosso_numero(t) +
            Digitos(campo::ContaDigito, com_digito(conta.NumeroConta, conta.DigitoConta), 11) +
            tipo_cobranca(t) + "021";
        return base + DigitosChave(base);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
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

private:
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 8);
    }

    // The key's collection kind (1 to 4) is the portfolio; a title without portfolio takes 4
    // (registered) or 2 (without registration) from its collection.
    std::string tipo_cobranca(const TgbTitulo& t) const {
        std::string tipo = core::trim(t.Carteira);
        if (tipo.empty()) return t.CobrancaRegistrada == 1 ? "4" : "2";
        if (tipo == "1" || tipo == "2" || tipo == "3" || tipo == "4") return tipo;
        Recusar(campo::Carteira, tipo, "deve ser um tipo de cobrança da chave ASBACE (1 a 4)");
    }
};

}  // namespace

void registrar_021(RegistroBancos& r) {
    registrar<TgbBanco021>(r, "021");
}

}  // namespace korva::banking::banks
