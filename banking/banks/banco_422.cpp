// Banco Safra.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

// Produces the digit, free field and slip texts for one bank. The number is brought to 8 digits in
// one helper, and its modulo-11 digit is computed afresh wherever it is needed, so bar code and
// slip carry the same pair.
class TgbBanco422 : public BancoBoleto {
public:
    TgbBanco422() : BancoBoleto("422", "Banco Safra") {}

    // Modulo 11, remainder 0 gives 1 and remainder 1 gives 0.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11Alternativo(nosso_numero(t), 9, false);
    }

    // System "7", agency with its digit (5), account with its digit (9), nosso número with
    // its digit (9), collection kind "2".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        // Agency and account are joined to their digits before the width is applied, so 5 and 9
        // include the digit. 1 + 5 + 9 + 8 + 1 + 1 makes 25 positions.
        return "7" +
               Digitos(campo::AgenciaDigito, com_digito(conta.CodigoAgencia, conta.DigitoAgencia),
                       5) +
               Digitos(campo::ContaDigito, com_digito(conta.NumeroConta, conta.DigitoConta), 9) +
               nosso_numero(t) + CalcularDigitoNossoNumero(t) + "2";
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        // Printed as the title has it, since the portfolio takes no part in the free field.
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 8);
    }
};

}  // namespace

void registrar_422(RegistroBancos& r) {
    registrar<TgbBanco422>(r, "422");
}

}  // namespace korva::banking::banks
