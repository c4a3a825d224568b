// Sicredi.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco748 : public BancoBoleto {
public:
    TgbBanco748() : BancoBoleto("SICREDI") {}

    // NossoNumero holds year (2), issuer byte and sequence (5); the digit runs over the
    // cooperative, its post and the beneficiary as well.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(cooperativa(t) + zeros(t.NossoNumero, 8), 9, false);
    }

    // Collection kind (1 registered, 3 not), portfolio "1", nosso número with its digit (9),
    // cooperative (4), post (2), beneficiary (5), "1" when there is a value, "0", a digit.
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string campo = std::string(t.CobrancaRegistrada == 1 ? "1" : "3") + "1" +
                            zeros(t.NossoNumero, 8) + CalcularDigitoNossoNumero(t) +
                            cooperativa(t) + (t.ValorDocumento.raw() > 0 ? "1" : "0") + "0";
        return campo + DigitoModulo11(campo, 9, false);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        x.AgenciaCodigo = zeros(conta.CodigoAgencia, 4) + "." + zeros(conta.PostoAgencia, 2) + "." +
                          zeros(t.Cedente.CodigoCedente, 5);
        std::string nn = zeros(t.NossoNumero, 8);
        x.NossoNumero = nn.substr(0, 2) + "/" + nn.substr(2) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    static std::string cooperativa(const TgbTitulo& t) {
        const auto& conta = t.Cedente.ContaBancaria;
        return zeros(conta.CodigoAgencia, 4) + zeros(conta.PostoAgencia, 2) +
               zeros(t.Cedente.CodigoCedente, 5);
    }
};

}  // namespace

void registrar_748(RegistroBancos& r) {
    registrar<TgbBanco748>(r, "748");
}

}  // namespace korva::banking::banks
