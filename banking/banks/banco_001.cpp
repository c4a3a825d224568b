// Banco do Brasil: the free field depends on the length of the agreement (convênio).
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/errors.h"

namespace korva::banking::banks {
namespace {

class TgbBanco001 : public BancoBoleto {
public:
    TgbBanco001() : BancoBoleto("Banco do Brasil SA") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        if (convenio(t).size() == 7) return {};  // 17-digit numbers carry no digit
        // Weights 9 down to 2 from the right; remainder 10 is written X.
        int r = (11 - RestoModulo11(nosso_numero(t), 9)) % 11;
        return r == 10 ? std::string("X") : std::to_string(r);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        std::string carteira = zeros(t.Carteira, 2);
        if (convenio(t).size() == 7) return "000000" + nosso_numero(t) + carteira;
        return nosso_numero(t) + zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 8) +
               carteira;
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        std::string dv = CalcularDigitoNossoNumero(t);
        x.NossoNumero = nosso_numero(t) + (dv.empty() ? "" : "-" + dv);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    static std::string convenio(const TgbTitulo& t) {
        std::string c = digitos(t.Cedente.CodigoConvenio);
        if (c.size() != 4 && c.size() != 6 && c.size() != 7) {
            throw core::Error("O convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos.");
        }
        return c;
    }
    // The agreement followed by the title's sequence: 17 digits for 7-digit agreements,
    // 11 otherwise.
    static std::string nosso_numero(const TgbTitulo& t) {
        std::string c = convenio(t);
        int sequencia = c.size() == 7 ? 10 : c.size() == 6 ? 5 : 7;
        return c + zeros(t.NossoNumero, sequencia);
    }
};

}  // namespace

void registrar_001(RegistroBancos& r) {
    registrar<TgbBanco001>(r, "001");
}

}  // namespace korva::banking::banks
