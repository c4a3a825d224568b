// Itaú.
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

bool uma_de(const std::string& carteira, std::initializer_list<const char*> lista) {
    for (const char* c : lista) {
        if (carteira == c) return true;
    }
    return false;
}

class TgbBanco341 : public BancoBoleto {
public:
    TgbBanco341() : BancoBoleto("341", "Banco Itaú S.A.") {}

    // The DAC: modulo 10 over agency, account, portfolio and nosso número, or over portfolio
    // and nosso número alone for the portfolios that do not tie the title to an account.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        std::string c = carteira(t);
        if (uma_de(c, {"126", "131", "146", "150", "168"})) {
            return DigitoModulo10(c + nosso_numero(t));
        }
        return DigitoModulo10(agencia_conta_itau(t) + c + nosso_numero(t));
    }

    // Portfolio (3), nosso número (8), DAC, agency (4), account (5), account DAC, "000". The
    // special portfolios carry the seu número (7) and the client code (5) instead, then a
    // modulo-10 digit over the 23 digits before it and "0".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string c = carteira(t);
        if (especial(c)) {
            std::string livre = c + nosso_numero(t) + Digitos(campo::SeuNumero, t.SeuNumero, 7) +
                                Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 5);
            return livre + DigitoModulo10(livre) + "0";
        }
        std::string ag_conta = agencia_conta_itau(t);
        return c + nosso_numero(t) + CalcularDigitoNossoNumero(t) + ag_conta +
               DigitoModulo10(ag_conta) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        std::string ag_conta = agencia_conta_itau(t);
        x.AgenciaCodigo =
            ag_conta.substr(0, 4) + " / " + ag_conta.substr(4) + "-" + DigitoModulo10(ag_conta);
        x.NossoNumero = carteira(t) + "/" + nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = carteira(t);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    static bool especial(const std::string& carteira) {
        return uma_de(carteira, {"106", "107", "122", "142", "143", "195", "196", "198"});
    }
    std::string carteira(const TgbTitulo& t) const {
        return Digitos(campo::Carteira, t.Carteira, 3);
    }
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 8);
    }
    std::string agencia_conta_itau(const TgbTitulo& t) const {
        const auto& conta = t.Cedente.ContaBancaria;
        return Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
               Digitos(campo::Conta, conta.NumeroConta, 5);
    }
};

}  // namespace

void registrar_341(RegistroBancos& r) {
    registrar<TgbBanco341>(r, "341");
}

}  // namespace korva::banking::banks
