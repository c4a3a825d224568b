// Sicoob.
#include "banking/banks/common.h"
#include "banking/check_digits.h"

namespace korva::banking::banks {
namespace {

class TgbBanco756 : public BancoBoleto {
public:
    TgbBanco756() : BancoBoleto("SICOOB") {}

    // Weights 3, 1, 9, 7 from the left over cooperative (4), client (10) and nosso número (7);
    // remainders 0 and 1 give 0.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        std::string base = zeros(t.Cedente.ContaBancaria.CodigoAgencia, 4) +
                           zeros(t.Cedente.CodigoCedente, 10) + zeros(t.NossoNumero, 7);
        static constexpr int kPesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (size_t i = 0; i < base.size(); ++i)
            soma += (base[i] - '0') * kPesos[i % 4];
        int r = soma % 11;
        return std::to_string(r <= 1 ? 0 : 11 - r);
    }

    // Portfolio (1), cooperative (4), modality "01", client (7), nosso número with its digit
    // (8), instalment (3).
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        return zeros(carteira(t), 1) + zeros(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "01" +
               zeros(t.Cedente.CodigoCedente, 7) + zeros(t.NossoNumero, 7) +
               CalcularDigitoNossoNumero(t) + zeros(t.Parcela.empty() ? "1" : t.Parcela, 3);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = zeros(t.Cedente.ContaBancaria.CodigoAgencia, 4) + " / " +
                          zeros(t.Cedente.CodigoCedente, 7);
        x.NossoNumero = zeros(t.NossoNumero, 7) + "-" + CalcularDigitoNossoNumero(t);
        x.Carteira = carteira(t);
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    static std::string carteira(const TgbTitulo& t) {
        return t.Carteira.empty() ? std::string("1") : t.Carteira;
    }
};

}  // namespace

void registrar_756(RegistroBancos& r) {
    registrar<TgbBanco756>(r, "756");
}

}  // namespace korva::banking::banks
