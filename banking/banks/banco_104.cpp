// Caixa Econômica Federal. The title's number chooses among the layouts the bank still
// accepts: the 17-digit number with a 6-digit beneficiary code (the main layout), the
// 18-digit number beginning with 9 (SINCO), and, on portfolio SR without registration, the
// 10-digit number beginning with 82, which carries agency and account in the free field.
#include "banking/banks/cnab_104.h"
#include "banking/banks/common.h"
#include "banking/check_digits.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

enum class Leiaute { Sigcb, Sinco, SemRegistro82 };

class TgbBanco104 : public BancoBoleto {
public:
    TgbBanco104() : BancoBoleto("104", "Caixa Econ. Federal") {}

    bool Publica(Operacao op) const override {
        return op == Operacao::GerarRemessa || op == Operacao::LerRetorno ||
               BancoBoleto::Publica(op);
    }

    bool GerarRemessa(TgbCobranca& cobranca, std::vector<std::string>& linhas) const override {
        return remessa_104(
            cobranca,
            [this](const TgbTitulo& t, bool alteracao) { return numero_arquivo(t, alteracao); },
            linhas);
    }

    bool LerRetorno(TgbCobranca& cobranca, const std::vector<std::string>& linhas) const override {
        return retorno_104(cobranca, linhas);
    }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) const override {
        return DigitoModulo11(nosso_numero(t), 9, false);
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) const override {
        std::string nn = nosso_numero(t);
        switch (leiaute(t)) {
            case Leiaute::Sinco:
                // "1", beneficiary (6), the 18-digit number.
                return "1" + beneficiario(t) + nn;
            case Leiaute::SemRegistro82: {
                // The number (10), agency (4), operation and account (11).
                const auto& conta = t.Cedente.ContaBancaria;
                return nn + Digitos(campo::Agencia, conta.CodigoAgencia, 4) +
                       Digitos(campo::Conta, conta.NumeroConta, 11);
            }
            case Leiaute::Sigcb:
                break;
        }
        // Beneficiary and its digit, the number in three pieces with its two leading constants
        // (kind of collection, who issues) between them, and a digit over the 24.
        std::string b = beneficiario(t);
        std::string livre = b + DigitoModulo11(b, 9, false) + nn.substr(2, 3) + nn.substr(0, 1) +
                            nn.substr(5, 3) + nn.substr(1, 1) + nn.substr(8, 9);
        return livre + DigitoModulo11(livre, 9, false);
    }

    void FormatarBoleto(const TgbTitulo& t, TextosBoleto& x) const override {
        const auto& conta = t.Cedente.ContaBancaria;
        x.NossoNumero = nosso_numero(t) + "-" + CalcularDigitoNossoNumero(t);
        if (leiaute(t) == Leiaute::SemRegistro82) {
            x.AgenciaCodigo = conta.CodigoAgencia + " / " + conta.NumeroConta;
            x.Carteira = "SR";
        } else {
            std::string b = beneficiario(t);
            x.AgenciaCodigo = conta.CodigoAgencia + " / " + b + "-" + DigitoModulo11(b, 9, false);
            x.Carteira = t.CobrancaRegistrada == 1 ? "RG" : "SR";
        }
        x.Especie = sigla_especie(t.EspecieDocumento);
    }

private:
    // Columns 40-57 of segment P: the SINCO number whole, the 17-digit one after a zero.
    std::string numero_arquivo(const TgbTitulo& t, bool alteracao) const {
        switch (leiaute(t)) {
            case Leiaute::Sinco:
                return nosso_numero(t);
            case Leiaute::SemRegistro82:
                Recusar(campo::NossoNumero, t.NossoNumero,
                        "de cobrança sem registro não vai em arquivo remessa");
            case Leiaute::Sigcb:
                break;
        }
        return "0" + (alteracao ? numero_registrado(t) : nosso_numero(t));
    }

    // A change names the title by the number Caixa registered, which it cannot change: the
    // 17 digits as they stand. Its issuance column says re-issue or not, not who issued the
    // slip, so a shorter number's modality cannot be known.
    std::string numero_registrado(const TgbTitulo& t) const {
        std::string d = DigitosLivres(campo::NossoNumero, t.NossoNumero, 18);
        if (d.size() != 17) {
            Recusar(campo::NossoNumero, d,
                    "numa alteração deve ter os 17 dígitos com que o título foi registrado");
        }
        const std::string modalidade = d.substr(0, 2);
        if (modalidade != "11" && modalidade != "14" && modalidade != "21" && modalidade != "24") {
            Recusar(campo::NossoNumero, d, "com 17 dígitos deve começar por 11, 14, 21 ou 24");
        }
        return d;
    }

    Leiaute leiaute(const TgbTitulo& t) const {
        std::string carteira = core::trim(t.Carteira);
        bool registrada = t.CobrancaRegistrada == 1;
        if (carteira == "SR" && registrada) {
            Recusar(campo::Carteira, carteira,
                    "é de cobrança sem registro, e o título é registrado");
        }
        if (carteira == "RG" && !registrada) {
            Recusar(campo::Carteira, carteira, "é de cobrança registrada, e o título não é");
        }
        std::string d = DigitosLivres(campo::NossoNumero, t.NossoNumero, 18);
        if (d.size() == 18) return Leiaute::Sinco;
        if (carteira == "SR" && d.size() == 10 && d.starts_with("82"))
            return Leiaute::SemRegistro82;
        return Leiaute::Sigcb;
    }

    std::string beneficiario(const TgbTitulo& t) const {
        return Digitos(campo::CodigoCedente, t.Cedente.CodigoCedente, 6);
    }

    // The number as the layout carries it. In the main layout a sequence of up to 15 digits
    // gets two constants in front: 1 (registered) or 2, then 1 (Caixa issues the slip) or 4
    // (the beneficiary does). A 17-digit number already holds them, and they must be the
    // title's: Caixa refuses a number whose modality contradicts the file's issuance.
    std::string nosso_numero(const TgbTitulo& t) const {
        std::string d = DigitosLivres(campo::NossoNumero, t.NossoNumero, 18);
        switch (leiaute(t)) {
            case Leiaute::Sinco:
                if (d[0] != '9')
                    Recusar(campo::NossoNumero, d, "com 18 dígitos deve começar por 9");
                return d;
            case Leiaute::SemRegistro82:
                return d;
            case Leiaute::Sigcb:
                break;
        }
        char modalidade = t.CobrancaRegistrada == 1 ? '1' : '2';
        bool caixa = caixa_emite(t.EmissaoBoleto);
        char emissor = caixa ? '1' : '4';
        if (d.size() == 17) {
            // The layout also registers an unregistered number (21, 24), but what the slip of
            // such a title carries is known from no source: neither slip nor file takes it.
            if (modalidade == '1' && (d.starts_with("21") || d.starts_with("24"))) {
                Recusar(campo::NossoNumero, d,
                        "com 17 dígitos começando por 21 ou 24 (número sem registro que passa a "
                        "registrado) não é aceito neste sistema, nem no boleto nem no arquivo "
                        "remessa");
            }
            if (d[0] != modalidade) {
                Recusar(
                    campo::NossoNumero, d,
                    std::string("com 17 dígitos deve começar por ") + modalidade +
                        (modalidade == '1' ? ", cobrança registrada" : ", cobrança sem registro"));
            }
            if (d[1] != emissor) {
                Recusar(campo::NossoNumero, d,
                        std::string("com 17 dígitos deve ter ") + emissor +
                            " na segunda posição, boleto emitido " +
                            (caixa ? "pela Caixa" : "pelo beneficiário"));
            }
            return d;
        }
        if (d.size() > 15) {
            Recusar(campo::NossoNumero, d,
                    "deve ter até 15 dígitos de sequência, ou 17 com as constantes");
        }
        return std::string{modalidade, emissor} + Digitos(campo::NossoNumero, d, 15);
    }
};

}  // namespace

void registrar_104(RegistroBancos& r) {
    registrar<TgbBanco104>(r, "104");
}

}  // namespace korva::banking::banks
