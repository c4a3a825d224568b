// Sicredi.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco748 : public BancoBoleto {
public:
    TgbBanco748() : BancoBoleto("748", "SICREDI") {}

    // NossoNumero holds year (2), issuer byte and sequence (5); the digit runs over the
    // cooperative, its post and the beneficiary as well.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(cooperativa(t) + nosso_numero(t), 9, false);
    }

    // Collection kind (1 registered, 3 not), portfolio "1", nosso número with its digit (9),
    // cooperative (4), post (2), beneficiary (5), "1" when there is a value, "0", a digit.
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string campo = std::string(t.CobrancaRegistrada == 1 ? "1" : "3") + "1" +
                            nosso_numero(t) + CalcularDigitoNossoNumero(t) + cooperativa(t) +
                            (t.ValorDocumento.raw() > 0 ? "1" : "0") + "0";
        return campo + DigitoModulo11(campo, 9, false);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        std::string c = cooperativa(t);
        x.AgenciaCodigo = c.substr(0, 4) + "." + c.substr(4, 2) + "." + c.substr(6);
        std::string nn = nosso_numero(t);
        x.NossoNumero = nn.substr(0, 2) + "/" + nn.substr(2) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string cooperativa(const TgbTitulo& t) const {
        const auto& conta = t.Cedente.ContaBancaria;
        return Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
               Digitos(campo::Posto, conta.PostoAgencia, 2) +
               Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 5);
    }
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 8);
    }
};

}  // namespace

void registrar_748(RegistroBancos& r) {
    registrar<TgbBanco748>(r, "748");
}

}  // namespace korva::banking::banks
