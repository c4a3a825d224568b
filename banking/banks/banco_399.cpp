// HSBC: CNR (collection without registration, a number tied to the beneficiary and due date)
// and registered collection.
#include <cstdio>

#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/errors.h"

namespace korva::banking::banks {
namespace {

class TgbBanco399 : public BancoBoleto {
public:
    TgbBanco399() : BancoBoleto("399", "HSBC") {}

    // CNR: the first digit (modulo 11) and the identifier kind; with kind 4 a second digit
    // over the sum of number, beneficiary code and due date (ddmmyy). Registered: modulo 11
    // with weights 2-7.
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        if (t.CobrancaRegistrada == 1) {
            return DigitoModulo11(nosso_numero_registrado(t), 7, false);
        }
        std::string nn = nosso_numero_cnr(t);
        std::string d1 = DigitoModulo11(nn, 9, false);
        if (t.TipoIdentificadorBoleto != 4) return d1 + "5";
        if (t.DataVencimento.value() == 0) {
            throw core::Error("Data de vencimento não informada.");
        }
        std::string soma =
            TgbTitulo::ModuloHsbc(nn + d1 + "4", cedente_cnr(t), t.DataVencimento.format("ddmmyy"));
        return d1 + "4" + DigitoModulo11(digitos(soma), 9, false);
    }

    // CNR: beneficiary (7), number (13), due date as day of the year and last digit of the
    // year (4), product "2". Registered: nosso número with its digit (11), agency (4),
    // account (7), portfolio "00", product "1".
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        if (t.CobrancaRegistrada == 1) {
            return nosso_numero_registrado(t) + CalcularDigitoNossoNumero(t) +
                   Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
                   Digitos(campo::ContaDigito, com_digito(conta.NumeroConta, conta.DigitoConta),
                           7) +
                   "00" + "1";
        }
        return cedente_cnr(t) + nosso_numero_cnr(t) + juliana(t) + "2";
    }

    // The slip's agency/code field holds the assignor code alone, registered or not.
    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = t.Cedente.CodigoCedente;
        if (t.CobrancaRegistrada == 1) {
            x.NossoNumero = nosso_numero_registrado(t) + "-" + CalcularDigitoNossoNumero(t);
            x.Carteira = "CSB";
        } else {
            x.NossoNumero = nosso_numero_cnr(t) + CalcularDigitoNossoNumero(t);
            x.Carteira = "CNR";
        }
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    std::string nosso_numero_registrado(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 10);
    }
    std::string nosso_numero_cnr(const TgbTitulo& t) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, 13);
    }
    std::string cedente_cnr(const TgbTitulo& t) const {
        return Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 7);
    }
    static std::string juliana(const TgbTitulo& t) {
        if (t.DataVencimento.value() == 0) {
            throw core::Error("Data de vencimento não informada.");
        }
        core::CalendarDate d = t.DataVencimento.calendar_date();
        double inicio = core::DateTime::from_date(d.year, 1, 1).value();
        int dia = static_cast<int>(t.DataVencimento.date().value() - inicio) + 1;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%03d%d", dia, d.year % 10);
        return buf;
    }
};

}  // namespace

void registrar_399(RegistroBancos& r) {
    registrar<TgbBanco399>(r, "399");
}

}  // namespace korva::banking::banks
