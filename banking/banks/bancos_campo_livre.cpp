// Banks whose free field follows a published layout. The shared agency/portfolio/operation
// layout: Sofisa (637) and Daycoval (707), with worked examples, and Original (212), Fibra
// (224), ABC Brasil (246), Industrial do Brasil (604) and Pine (643). The Bradesco-compatible
// layout: BTG Pactual (208), with its sample slip, and BMP Money Plus (274), QI (329) and UY3
// (457). C6 (336) and Citibank (745) on their own; and the retired codes of Sudameris (347),
// Unibanco (409) and Banco Rural (453), whose layouts are kept for slips still being paid.
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

// Weights 2..7 from the right; 11 - r, with r = 0 giving 0 and r = 1 giving P.
std::string digito_p(const std::string& d) {
    int r = RestoModulo11(d, 7);
    if (r == 0) return "0";
    if (r == 1) return "P";
    return std::to_string(11 - r);
}

class BancoCampoLivre : public BancoBoleto {
public:
    using BancoBoleto::BancoBoleto;

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        x.AgenciaCodigo = agencia_conta(t.Cedente.ContaBancaria);
        std::string dv = CalcularDigitoNossoNumero(t);
        x.NossoNumero = core::trim(t.NossoNumero) + (dv.empty() ? "" : "-" + dv);
        x.Carteira = t.Carteira;
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

protected:
    std::string agencia(const TgbTitulo& t, int largura = 4) const {
        return Digitos(campo::Agencia, t.Cedente.ContaBancaria.CodigoAgencia, largura);
    }
    std::string carteira(const TgbTitulo& t, int largura) const {
        return Digitos(campo::Carteira, t.Carteira, largura);
    }
    std::string nosso(const TgbTitulo& t, int largura) const {
        return Digitos(campo::NossoNumero, t.NossoNumero, largura);
    }
};

// Agency (4), portfolio (3), operation (7, the client's contract at the agency), nosso número
// (10) and its modulo-10 digit over agency, portfolio and number.
class BancoAutbank : public BancoCampoLivre {
public:
    using BancoCampoLivre::BancoCampoLivre;
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo10(agencia(t) + carteira(t, 3) + nosso(t, 10));
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        return agencia(t) + carteira(t, 3) +
               Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 7) + nosso(t, 10) +
               CalcularDigitoNossoNumero(t);
    }
};

// Agency (4), portfolio (2), nosso número (11), account (7), "0", as Bradesco lays them.
class BancoTipoBradesco : public BancoCampoLivre {
public:
    using BancoCampoLivre::BancoCampoLivre;
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return digito_p(carteira(t, 2) + nosso(t, 11));
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        return agencia(t) + carteira(t, 2) + nosso(t, 11) +
               Digitos(campo::Conta, t.Cedente.ContaBancaria.NumeroConta, 7) + "0";
    }
};

// C6: beneficiary code (12), nosso número (10), portfolio (2), and 3 when the bank issues the
// slip, 4 when the beneficiary does. The digit goes to the files, not to the bar code.
class TgbBanco336 : public BancoCampoLivre {
public:
    TgbBanco336() : BancoCampoLivre("336", "C6 BANK") {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return digito_p("0" + carteira(t, 2) + nosso(t, 10));
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        bool banco = t.EmissaoBoleto == ebBancoEmite || t.EmissaoBoleto == ebBancoReemite;
        return Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 12) + nosso(t, 10) +
               carteira(t, 2) + (banco ? "3" : "4");
    }
};

// Citibank: "3", portfolio (3), the cosmos account (10 digits) without its first, nosso
// número (11) and its digit.
class TgbBanco745 : public BancoCampoLivre {
public:
    TgbBanco745() : BancoCampoLivre("745", "CITIBANK") {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso(t, 11), 9, false);
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string cosmos = Digitos(campo::Conta, t.Cedente.ContaBancaria.NumeroConta, 10);
        return "3" + carteira(t, 3) + cosmos.substr(1) + nosso(t, 11) +
               CalcularDigitoNossoNumero(t);
    }
};

// Sudameris: agency (4), account (7), the "digitão" (modulo 10 over nosso número, agency and
// account), nosso número (13).
class TgbBanco347 : public BancoCampoLivre {
public:
    TgbBanco347() : BancoCampoLivre("347", "SUDAMERIS") {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo10(nosso(t, 13) + agencia(t) + conta(t));
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        return agencia(t) + conta(t) + CalcularDigitoNossoNumero(t) + nosso(t, 13);
    }

private:
    std::string conta(const TgbTitulo& t) const {
        return Digitos(campo::Conta, t.Cedente.ContaBancaria.NumeroConta, 7);
    }
};

// Unibanco's digit: weights 2..9 from the right, the sum times 10 modulo 11; 10 gives 0.
std::string digito_unibanco(const std::string& d) {
    int r = RestoModulo11(d, 9) * 10 % 11;
    return std::to_string(r == 10 ? 0 : r);
}

// Unibanco. Registered: "04", due date YYMMDD, agency (4) and its digit, nosso número (11)
// and the digit of "1" and the number. Without registration: "5", client code (6) and its
// digit, "00", nosso número (14) and its digit.
class TgbBanco409 : public BancoCampoLivre {
public:
    TgbBanco409() : BancoCampoLivre("409", "UNIBANCO") {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        if (t.CobrancaRegistrada == 1) return digito_unibanco("1" + nosso(t, 11));
        return digito_unibanco(nosso(t, 14));
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        if (t.CobrancaRegistrada == 1) {
            return "04" + t.DataVencimento.format("yymmdd") + agencia(t) +
                   Digitos(campo::AgenciaDigito, conta.DigitoAgencia, 1) + nosso(t, 11) +
                   CalcularDigitoNossoNumero(t);
        }
        return "5" + Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 6) +
               Digitos(campo::CodigoCedente, t.Cedente.DigitoCodigoCedente, 1) + "00" +
               nosso(t, 14) + CalcularDigitoNossoNumero(t);
    }
};

// Banco Rural. Registered: "0", agency (3), account (9) and its digit, nosso número (7) and
// its digit as the bank gave them (typed as 8 digits, the digit last: the layout gives no rule
// for it), "000". Without registration: "9", agency (3), reduced client code (3), nosso número
// (15), "000".
class TgbBanco453 : public BancoCampoLivre {
public:
    TgbBanco453() : BancoCampoLivre("453", "BANCO RURAL") {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        if (t.CobrancaRegistrada != 1) return "";
        return nosso(t, 8).substr(7);
    }
    // A registered number prints as its seven digits, "-" and the digit typed after them.
    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        BancoCampoLivre::FormatarBoleto(t, x);
        if (t.CobrancaRegistrada == 1) {
            std::string nn = nosso(t, 8);
            x.NossoNumero = nn.substr(0, 7) + "-" + nn.substr(7);
        }
    }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        if (t.CobrancaRegistrada == 1) {
            return "0" + agencia(t, 3) + Digitos(campo::Conta, conta.NumeroConta, 9) +
                   Digitos(campo::DigitoConta, conta.DigitoConta, 1) + nosso(t, 8) + "000";
        }
        return "9" + agencia(t, 3) + Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 3) +
               nosso(t, 15) + "000";
    }
};

}  // namespace

template <class T>
void registrar_como(RegistroBancos& r, const char* codigo, const char* nome) {
    std::string c = codigo;
    std::string n = nome;
    r.Registrar("TgbBanco" + c, [c, n] { return std::make_unique<T>(c, n); });
}

void registrar_campo_livre(RegistroBancos& r) {
    registrar_como<BancoAutbank>(r, "212", " Banco Original S/A");
    registrar_como<BancoAutbank>(r, "224", "BANCO FIBRA");
    registrar_como<BancoAutbank>(r, "246", "ABC do Brasil");
    registrar_como<BancoAutbank>(r, "604", "BANCO INDUSTRIAL DO BRASIL");
    registrar_como<BancoAutbank>(r, "637", "Banco Sofisa S.A.");
    registrar_como<BancoAutbank>(r, "643", "Banco Pine S/A");
    registrar_como<BancoAutbank>(r, "707", "DAYCOVAL");
    registrar_como<BancoTipoBradesco>(r, "208", "BTG Pactual");
    registrar_como<BancoTipoBradesco>(r, "274", "Banco BMP");
    registrar_como<BancoTipoBradesco>(r, "329", "QI SCD");
    registrar_como<BancoTipoBradesco>(r, "457", "UY3");
    registrar<TgbBanco336>(r, "336");
    registrar<TgbBanco347>(r, "347");
    registrar<TgbBanco409>(r, "409");
    registrar<TgbBanco453>(r, "453");
    registrar<TgbBanco745>(r, "745");
}

}  // namespace korva::banking::banks
