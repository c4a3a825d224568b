// Itaú.
#include "banking/banks/cnab_341.h"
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

    bool Publica(Operacao op) const override {
        return op == Operacao::GerarRemessa || op == Operacao::LerRetorno ||
               BancoBoleto::Publica(op);
    }

    bool GerarRemessa(TgbCobranca& cobranca, std::vector<std::string>& linhas) const override {
        return remessa_341(
            cobranca, [this](const TgbTitulo& t) { return conta_341(t); }, linhas);
    }

    bool LerRetorno(TgbCobranca& cobranca, const std::vector<std::string>& linhas) const override {
        return retorno_341(cobranca, linhas);
    }

    // The DAC: modulo 10 over agency, account, portfolio and nosso número, or over portfolio
    // and nosso número alone for the portfolios the manual's DAC annex lists (146 there; its
    // note on the remittance field says 145, which is not followed).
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
    // What the records carry; a typed account digit must be the one the slip prints.
    Conta341 conta_341(const TgbTitulo& t) const {
        std::string ag_conta = agencia_conta_itau(t);
        std::string dac = DigitoModulo10(ag_conta);
        std::string tipo = core::trim(t.Cedente.ContaBancaria.DigitoConta);
        if (!tipo.empty() && tipo != dac) {
            Recusar(campo::DigitoConta, tipo,
                    "não é o dígito de agência e conta " + ag_conta + ", que é " + dac);
        }
        return {ag_conta.substr(0, 4), ag_conta.substr(4), dac, carteira(t), nosso_numero(t)};
    }
    // The manual's list of 15-position portfolios, exactly.
    static bool especial(const std::string& carteira) {
        return uma_de(carteira, {"107", "122", "142", "143", "196", "198"});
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
