// Sicoob.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

// Computes the number's digit with its own weighted sum and builds the free field and slip texts
// from the same fixed-width pieces. Cooperative, client and number come from private helpers whose
// widths the digit depends on, because its weights are assigned by position from the left.
class TgbBanco756 : public BancoBoleto {
public:
    TgbBanco756() : BancoBoleto("756", "SICOOB") {}

    // Weights 3, 1, 9, 7 from the left over cooperative (4), client (10) and nosso número (7);
    // remainders 0 and 1 give 0.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        // The three zeros widen the 7-digit client to the 10 positions the sum expects, 21 digits
        // in all; without them the number would meet other weights.
        std::string base = cooperativa(t) + "000" + cliente(t) + nosso_numero(t);
        static constexpr int kPesos[4] = {3, 1, 9, 7};
        int soma = 0;
        // Cooperative 0001, client 0000001 and number 0000002 give 1*7 + 1*1 + 2*3 = 14, remainder
        // 3, digit 8.
        for (size_t i = 0; i < base.size(); ++i)
            soma += (base[i] - '0') * kPesos[i % 4];
        int r = soma % 11;
        return std::to_string(r <= 1 ? 0 : 11 - r);
    }

    // Portfolio (1), cooperative (4), modality "01", client (7), nosso número with its digit
    // (8), instalment (3).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        // 1 + 4 + 2 + 7 + 7 + 1 + 3 makes 25 positions; a title without an instalment counts as
        // the first.
        return carteira(t) + cooperativa(t) + "01" + cliente(t) + nosso_numero(t) +
               CalcularDigitoNossoNumero(t) + DigitosOuPadrao(campo::Parcela, t.Parcela, 3, "1");
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = cooperativa(t) + " / " + cliente(t);
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = carteira(t);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    // Simple collection, portfolio 1, unless the title names another.
    std::string carteira(const TgbTitulo& t) const {
        return DigitosOuPadrao(campo::Carteira, t.Carteira, 1, "1");
    }
    std::string cooperativa(const TgbTitulo& t) const {
        return Digitos(campo::Agencia, t.Cedente.ContaBancaria.CodigoAgencia, 4);
    }
    std::string cliente(const TgbTitulo& t) const {
        return Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 7);
    }
    std::string nosso_numero(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 7);
    }
};

}  // namespace

void registrar_756(RegistroBancos& r) {
    registrar<TgbBanco756>(r, "756");
}

}  // namespace korva::banking::banks
