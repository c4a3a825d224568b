// The bank rules against titles worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"
#include "tests/banking/exemplos_publicados.h"
#include "tests/banking/titulos_trabalhados.h"

namespace korva::banking {
namespace {

using exemplos::base;
using exemplos::caso;
using exemplos::Caso;

TEST(Bancos, CodeAndLineOfAHandWorkedTitle) {
    for (const Caso& c : exemplos::casos()) {
        SCOPED_TRACE(c.nome);
        TgbTitulo t;
        c.preencher(t);
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito_nosso_numero);
        auto barra = t.CodigoBarra();
        EXPECT_EQ(barra->Codigo, c.codigo);
        EXPECT_EQ(barra->LinhaDigitavel(), c.linha);
    }
}

TEST(Bancos, EveryBankWithSlipRulesHasAHandWorkedCase) {
    std::set<std::string> cobertos;
    for (const Caso& c : exemplos::casos())
        cobertos.insert(std::string(c.nome).substr(0, 3));
    for (const auto& p : exemplos::publicados())
        cobertos.insert(std::string(p.nome).substr(0, 3));
    for (const std::string& classe : registro_bancos().Classes()) {
        auto regra = registro_bancos().Criar(classe);
        if (regra->Publica(Operacao::GetCampoLivreCodigoBarra)) {
            EXPECT_TRUE(cobertos.count(classe.substr(8))) << classe;
            EXPECT_TRUE(regra->Publica(Operacao::CalcularDigitoNossoNumero)) << classe;
            EXPECT_TRUE(regra->Publica(Operacao::FormatarBoleto)) << classe;
        }
    }
}

TEST(Bancos, BanksWithoutCheckedLayoutsRefuseTheirSlips) {
    // No published layout was found for these.
    const std::set<std::string> sem_regras = {"094", "479", "594", "653"};
    std::set<std::string> encontrados;
    for (const std::string& classe : registro_bancos().Classes()) {
        if (!registro_bancos().Criar(classe)->Publica(Operacao::GetCampoLivreCodigoBarra)) {
            encontrados.insert(classe.substr(8));
        }
    }
    EXPECT_EQ(encontrados, sem_regras);
    for (const std::string& banco : sem_regras) {
        TgbTitulo t;
        base(t, banco.c_str());
        t.NossoNumero = "1";
        try {
            t.CodigoBarra();
            ADD_FAILURE() << banco << " composed a code";
        } catch (const core::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "A geração de código de barras para títulos do banco " + banco +
                          " não está disponível");
        }
        EXPECT_THROW(t.DigitoNossoNumero(), core::Error) << banco;
    }
}

TEST(Bancos, CaixaTakesTheSequenceOrTheWholeNumber) {
    // The sequence 789 with its constants in front, typed whole, gives the same code; without
    // registration the first constant is 2.
    TgbTitulo t;
    caso("104").preencher(t);
    t.NossoNumero = "14000000000000789";
    EXPECT_EQ(t.CodigoBarra()->Codigo, caso("104").codigo);
    t.CobrancaRegistrada = 0;
    t.NossoNumero = "789";
    std::string sem_registro = t.CodigoBarra()->Codigo;
    EXPECT_EQ(sem_registro.substr(19, 25), "1234560000200040000007895");
    t.NossoNumero = "24000000000000789";
    EXPECT_EQ(t.CodigoBarra()->Codigo, sem_registro);
}

TEST(Bancos, AsbaceKeyIsKeptOnlyForBanestes) {
    TgbTitulo t;
    caso("021").preencher(t);
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "0001234500012345678402139");
    caso("237").preencher(t);
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "");
}

TEST(Bancos, BanestesRaisesTheFirstKeyDigitWhenTheSecondHasNone) {
    // Nosso número 00000014, account 00000000000, registered: the base digits
    // "00000014000000000004021" give 6 modulo 10; with 6 the modulo-11 remainder (weights 2-7)
    // is 1, so the first digit becomes 7, whose remainder 3 gives the second digit 8.
    TgbTitulo t;
    base(t, "021");
    t.NossoNumero = "14";
    t.Cedente.ContaBancaria.NumeroConta = "0";
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "0000001400000000000402178");
}

TEST(Bancos, DigitsOfTheExamplesInTheBanksManuals) {
    // Itaú: agency 0057, account 12345, portfolio 110, number 12345678 give the DAC 8.
    TgbTitulo itau;
    caso("341").preencher(itau);
    itau.Carteira = "110";
    EXPECT_EQ(itau.DigitoNossoNumero(), "8");
    // Bradesco: portfolio 19 and number 00000000002 give the digit 8.
    TgbTitulo bradesco;
    caso("237").preencher(bradesco);
    bradesco.Carteira = "19";
    bradesco.NossoNumero = "00000000002";
    EXPECT_EQ(bradesco.DigitoNossoNumero(), "8");
}

// The portfolios of the manual's DAC annex (126, 131, 146, 150, 168) leave agency and account
// out; 145, which a note of the manual names instead of 146, keeps them. The first two rows are
// the manual's worked examples.
TEST(Bancos, ItauPortfoliosWithoutAccountInTheDigit) {
    struct Caso {
        const char* conta;
        const char* carteira;
        const char* nosso;
        const char* digito;
    };
    const Caso casos[] = {
        {"12345", "110", "12345678", "8"}, {"72192", "198", "98712345", "1"},
        {"12345", "109", "12345678", "0"}, {"12345", "146", "12345678", "3"},
        {"12345", "145", "12345678", "4"},
    };
    TgbTitulo t;
    caso("341").preencher(t);
    t.Carteira = "126";
    EXPECT_EQ(t.DigitoNossoNumero(), "5");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.carteira);
        t.Cedente.ContaBancaria.CodigoAgencia = "0057";
        t.Cedente.ContaBancaria.NumeroConta = k.conta;
        t.Carteira = k.carteira;
        t.NossoNumero = k.nosso;
        EXPECT_EQ(t.DigitoNossoNumero(), k.digito);
    }
}

// Itaú's bar code carries the seu número and the client code in place of agency and account
// for the portfolios of the manual's 15-position list, and for no other.
TEST(Bancos, ItauFifteenPositionBarCodeIsThePublishedListExactly) {
    const std::pair<const char*, bool> carteiras[] = {
        {"198", true}, {"107", true},  {"122", true},  {"142", true},  {"143", true},
        {"196", true}, {"106", false}, {"195", false}, {"109", false}, {"175", false},
    };
    auto regra = CriarRegraBanco("341");
    for (const auto& [carteira, quinze] : carteiras) {
        SCOPED_TRACE(carteira);
        TgbTitulo t;
        caso("341").preencher(t);
        t.Cedente.ContaBancaria.CodigoAgencia = "0057";
        t.Cedente.ContaBancaria.NumeroConta = "12345";
        t.Carteira = carteira;
        t.NossoNumero = "12345678";
        t.SeuNumero = "1108954";
        t.Cedente.CodigoCedente = "54321";
        std::string livre = regra->GetCampoLivreCodigoBarra(t);
        EXPECT_EQ(livre.substr(0, 11), std::string(carteira) + "12345678");
        if (quinze) {
            EXPECT_EQ(livre.substr(11, 12), "110895454321");
        } else {
            EXPECT_EQ(livre.substr(12, 9), "005712345");
        }
    }
}

TEST(Bancos, BradescoRemainderOneIsP) {
    // Portfolio 09 weighs 9 * 7; nosso número n in the last place weighs 2 * n.
    // n = 7: 77, r 0 -> 0; n = 2: 67, r 1 -> P; n = 1: 65, r 10 -> 1; n = 3: 69, r 3 -> 8.
    const std::pair<const char*, const char*> casos[] = {
        {"7", "0"}, {"2", "P"}, {"1", "1"}, {"3", "8"}};
    TgbTitulo t;
    base(t, "237");
    t.Carteira = "09";
    for (const auto& [nn, dv] : casos) {
        t.NossoNumero = nn;
        EXPECT_EQ(t.DigitoNossoNumero(), dv) << nn;
    }
}

TEST(Bancos, BancoDoBrasilNeedsAValidAgreement) {
    TgbTitulo t;
    base(t, "001");
    t.Cedente.CodigoConvenio = "12345";
    EXPECT_THROW(t.CodigoBarra(), core::Error);
}

TEST(Bancos, FormatarBoletoWritesTheBanksNotation) {
    struct Esperado {
        const char* caso;
        const char* agencia_codigo;
        const char* nosso_numero;
        const char* carteira;
    };
    const Esperado esperados[] = {
        {"001 convênio de 7 dígitos", " / ", "12345670000000089", "17"},
        {"237", "1234 / 65432", "09/00000012345-8", "09"},
        {"341", "0057 / 12345-7", "109/12345678-0", "109"},
        {"748", "0710.05.12345", "25/200004-0", ""},
        {"104", " / 123456-0", "14000000000000789-2", "RG"},
        {"399 CNR", "1234567", "0000123456789747", "CNR"},
        {"001 convênio de 6 dígitos, número livre de 17 (serviço 21)", " / ", "12345678901234567",
         "18"},
        {"104 SINCO, número de 18 dígitos", " / 123456-0", "912345678901234567-0", "RG"},
        {"104 SR sem registro, número 82", "1234 / 87000001234", "8212345678-3", "SR"},
        {"341 carteira especial 198", "0057 / 12345-7", "198/12345678-3", "198"},
    };
    for (const auto& e : esperados) {
        TgbTitulo t;
        caso(e.caso).preencher(t);
        t.EspecieDocumento = edDuplicataMercantil;
        auto regra = CriarRegraBanco(t.Cedente.ContaBancaria.Banco.Codigo());
        ASSERT_TRUE(regra);
        TextosBoleto x;
        regra->FormatarBoleto(t, x);
        EXPECT_EQ(x.AgenciaCodigo, e.agencia_codigo) << e.caso;
        EXPECT_EQ(x.NossoNumero, e.nosso_numero) << e.caso;
        EXPECT_EQ(x.Carteira, e.carteira) << e.caso;
        EXPECT_EQ(x.Especie, "DM");
    }
}

}  // namespace
}  // namespace korva::banking
