// Banco do Nordeste.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco004 : public BancoBoleto {
public:
    TgbBanco004() : BancoBoleto("BANCO DO NORDESTE") {}

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(zeros(t.NossoNumero, 7), 8, false);
    }

    // Agency, account and its digit, nosso número and its digit, portfolio, "000".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        return zeros(conta.CodigoAgencia, 4) + zeros(conta.NumeroConta, 7) +
               zeros(conta.DigitoConta, 1) + zeros(t.NossoNumero, 7) +
               CalcularDigitoNossoNumero(t) + zeros(t.Carteira, 2) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = zeros(t.NossoNumero, 7) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }
};

}  // namespace

void registrar_004(RegistroBancos& r) {
    registrar<TgbBanco004>(r, "004");
}

}  // namespace korva::banking::banks
