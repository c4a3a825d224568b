// Banco do Brasil: the free field depends on the length of the agreement (convênio), and a
// 6-digit agreement on portfolios 16 and 18 may carry a free 17-digit number (service 21).
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

class TgbBanco001 : public BancoBoleto {
public:
    TgbBanco001() : BancoBoleto("001", "Banco do Brasil SA") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        Numero n = numero(t);
        if (n.nosso_numero.size() == 17) return {};  // 17-digit numbers carry no digit
        // Weights 9 down to 2 from the right; remainder 10 is written X.
        int r = (11 - RestoModulo11(n.nosso_numero, 9)) % 11;
        return r == 10 ? std::string("X") : std::to_string(r);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        Numero n = numero(t);
        if (n.servico21) return n.convenio + n.nosso_numero + "21";
        std::string carteira = Digitos(campo::Carteira, t.Carteira, 2);
        if (n.convenio.size() == 7) return "000000" + n.nosso_numero + carteira;
        const auto& conta = t.Cedente.ContaBancaria;
        return n.nosso_numero + Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
               Digitos(campo::Conta, conta.NumeroConta, 8) + carteira;
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        std::string dv = CalcularDigitoNossoNumero(t);
        x.NossoNumero = numero(t).nosso_numero + (dv.empty() ? "" : "-" + dv);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    struct Numero {
        std::string convenio;
        std::string nosso_numero;  // as the bar code carries it
        bool servico21 = false;
    };

    // Agreements of 7 digits take a 10-digit sequence behind them (17 in all), of 6 digits a
    // 5-digit one, of 4 digits a 7-digit one (11 in all). On portfolios 16 and 18 a 6-digit
    // agreement with a number longer than 5 digits uses the free 17-digit number instead.
    Numero numero(const TgbTitulo& t) const {
        std::string convenio = DigitosLivres(campo::CodigoConvenio, t.Cedente.CodigoConvenio, 7);
        if (convenio.size() != 4 && convenio.size() != 6 && convenio.size() != 7) {
            throw core::Error("O convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos.");
        }
        std::string sequencia = DigitosLivres(campo::NossoNumero, t.NossoNumero, 17);
        std::string carteira = core::trim(t.Carteira);
        if (convenio.size() == 6 && sequencia.size() > 5 &&
            (carteira == "16" || carteira == "18")) {
            return {convenio, Digitos(campo::NossoNumero, sequencia, 17), true};
        }
        int largura = convenio.size() == 7 ? 10 : convenio.size() == 6 ? 5 : 7;
        return {convenio, convenio + Digitos(campo::NossoNumero, sequencia, largura), false};
    }
};

}  // namespace

void registrar_001(RegistroBancos& r) {
    registrar<TgbBanco001>(r, "001");
}

}  // namespace korva::banking::banks
