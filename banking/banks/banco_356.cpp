// Banco Real and Banco Real ABN AMRO: agency, account, the "dígitão" and a 13-digit nosso
// número.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

// Serves two bank codes with one layout, in which a single modulo-10 digit ties nosso número,
// agency and account together. That digit goes into the bar code and, on the slip, beside the
// agency and account. The private helpers set the widths that the digit, the free field and the
// texts depend on.
class LayoutReal : public BancoBoleto {
public:
    using BancoBoleto::BancoBoleto;

    // The dígitão: modulo 10 over nosso número, agency and account.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        // The number comes first here but last in the free field; modulo 10 alternates its
        // weights, so swapping the parts would change the digit.
        return DigitoModulo10(nosso_numero(t) + agencia_conta_real(t));
    }

    // Agency (4), account (7), dígitão, nosso número (13).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        // 4 + 7 + 1 + 13 makes 25 positions.
        return agencia_conta_real(t) + CalcularDigitoNossoNumero(t) + nosso_numero(t);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        std::string ag_conta = agencia_conta_real(t);
        // The cut at 4 relies on the agency having been brought to four digits.
        x.AgenciaCodigo =
            ag_conta.substr(0, 4) + "/" + ag_conta.substr(4) + "/" + CalcularDigitoNossoNumero(t);
        x.NossoNumero = nosso_numero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 13);
    }
    std::string agencia_conta_real(const TgbTitulo& t) const {
        const auto& conta = t.Cedente.ContaBancaria;
        return Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
               Digitos(campo::Conta, conta.NumeroConta, 7);
    }
};

class TgbBanco275 : public LayoutReal {
public:
    TgbBanco275() : LayoutReal("275", "Banco Real S.A.") {}
};

class TgbBanco356 : public LayoutReal {
public:
    TgbBanco356() : LayoutReal("356", "Banco Real ABN AMRO") {}
};

}  // namespace

void registrar_356(RegistroBancos& r) {
    registrar<TgbBanco275>(r, "275");
    registrar<TgbBanco356>(r, "356");
}

}  // namespace korva::banking::banks
