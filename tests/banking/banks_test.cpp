// For each bank with slip rules, one title whose free field, bar code and digitable line were
// worked out by hand from the bank's layout and the collection standard (due 2025-03-10,
// factor 1016, value 1234,56).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"

namespace korva::banking {
namespace {

using core::DateTime;

struct Caso {
    const char* nome;
    std::function<void(TgbTitulo&)> preencher;
    const char* digito_nosso_numero;
    const char* codigo;
    const char* linha;
};

void base(TgbTitulo& t, const char* banco) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.DataVencimento = DateTime::from_date(2025, 3, 10);
    t.ValorDocumento = Money::parse("1234.56");
}

const Caso kCasos[] = {
    {"001 convênio de 7 dígitos",
     [](TgbTitulo& t) {
         base(t, "001");
         t.Cedente.CodigoConvenio = "1234567";
         t.NossoNumero = "89";
         t.Carteira = "17";
     },
     "", "00191101600001234560000001234567000000008917",
     "00190.00009 01234.567004 00000.089177 1 10160000123456"},
    {"001 convênio de 6 dígitos",
     [](TgbTitulo& t) {
         base(t, "001");
         t.Cedente.CodigoConvenio = "123456";
         t.NossoNumero = "7";
         t.Carteira = "18";
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
     },
     "6", "00191101600001234561234560000712340001234518",
     "00191.23454 60000.712343 00012.345187 1 10160000123456"},
    {"004",
     [](TgbTitulo& t) {
         base(t, "004");
         t.Cedente.ContaBancaria.CodigoAgencia = "16";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Cedente.ContaBancaria.DigitoConta = "6";
         t.NossoNumero = "123";
         t.Carteira = "21";
     },
     "6", "00491101600001234560016001234560000123621000",
     "00490.01605 01234.560009 01236.210009 1 10160000123456"},
    {"021",
     [](TgbTitulo& t) {
         base(t, "021");
         t.Cedente.ContaBancaria.NumeroConta = "1234567";
         t.Cedente.ContaBancaria.DigitoConta = "8";
         t.NossoNumero = "12345";
     },
     "5", "02193101600001234560001234500012345678402139",
     "02190.00122 34500.012348 56784.021398 3 10160000123456"},
    {"033",
     [](TgbTitulo& t) {
         base(t, "033");
         t.Cedente.CodigoCedente = "1234567";
         t.NossoNumero = "1234";
         t.Carteira = "101";
     },
     "3", "03393101600001234569123456700000000123430101",
     "03399.12347 56700.000005 01234.301016 3 10160000123456"},
    {"104",
     [](TgbTitulo& t) {
         base(t, "104");
         t.Cedente.CodigoCedente = "123456";
         t.NossoNumero = "789";
     },
     "2", "10498101600001234561234560000100040000007891",
     "10491.23456 60000.100044 00000.078915 8 10160000123456"},
    {"237",
     [](TgbTitulo& t) {
         base(t, "237");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "65432";
         t.Carteira = "09";
         t.NossoNumero = "12345";
     },
     "8", "23798101600001234561234090000001234500654320",
     "23791.23405 90000.001231 45006.543206 8 10160000123456"},
    {"133",
     [](TgbTitulo& t) {
         base(t, "133");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "65432";
         t.Carteira = "09";
         t.NossoNumero = "12345";
     },
     "8", "13399101600001234561234090000001234500654320",
     "13391.23406 90000.001231 45006.543206 9 10160000123456"},
    {"341",
     [](TgbTitulo& t) {
         base(t, "341");
         t.Cedente.ContaBancaria.CodigoAgencia = "57";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Carteira = "109";
         t.NossoNumero = "12345678";
     },
     "0", "34191101600001234561091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 1 10160000123456"},
    {"356",
     [](TgbTitulo& t) {
         base(t, "356");
         t.Cedente.ContaBancaria.CodigoAgencia = "501";
         t.Cedente.ContaBancaria.NumeroConta = "6703255";
         t.NossoNumero = "3020090116";
     },
     "3", "35691101600001234560501670325530003020090116",
     "35690.50168 70325.530007 30200.901160 1 10160000123456"},
    {"275",
     [](TgbTitulo& t) {
         base(t, "275");
         t.Cedente.ContaBancaria.CodigoAgencia = "501";
         t.Cedente.ContaBancaria.NumeroConta = "6703255";
         t.NossoNumero = "3020090116";
     },
     "3", "27591101600001234560501670325530003020090116",
     "27590.50160 70325.530007 30200.901160 1 10160000123456"},
    {"399 CNR",
     [](TgbTitulo& t) {
         base(t, "399");
         t.CobrancaRegistrada = 0;
         t.Cedente.CodigoCedente = "1234567";
         t.NossoNumero = "123456789";
     },
     // 7 for the number, identifier 4, and 7 over 000012345678974 + 1234567 + 100325.
     "747", "39991101600001234561234567000012345678906952",
     "39991.23452 67000.012343 56789.069525 1 10160000123456"},
    {"399 registrada",
     [](TgbTitulo& t) {
         base(t, "399");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Cedente.ContaBancaria.DigitoConta = "6";
         t.NossoNumero = "1234";
     },
     "3", "39991101600001234560000001234312340123456001",
     "39990.00007 01234.312344 01234.560017 1 10160000123456"},
    {"422",
     [](TgbTitulo& t) {
         base(t, "422");
         t.Cedente.ContaBancaria.CodigoAgencia = "40";
         t.Cedente.ContaBancaria.DigitoAgencia = "1";
         t.Cedente.ContaBancaria.NumeroConta = "510007";
         t.Cedente.ContaBancaria.DigitoConta = "5";
         t.NossoNumero = "12345678";
     },
     "9", "42291101600001234567004010051000751234567892",
     "42297.00408 10051.000759 12345.678929 1 10160000123456"},
    {"748",
     [](TgbTitulo& t) {
         base(t, "748");
         t.Cedente.ContaBancaria.CodigoAgencia = "710";
         t.Cedente.ContaBancaria.PostoAgencia = "5";
         t.Cedente.CodigoCedente = "12345";
         t.NossoNumero = "25200004";
     },
     "0", "74896101600001234561125200004007100512345105",
     "74891.12529 00004.007100 05123.451055 6 10160000123456"},
    {"756",
     [](TgbTitulo& t) {
         base(t, "756");
         t.Cedente.ContaBancaria.CodigoAgencia = "4321";
         t.Cedente.CodigoCedente = "123456";
         t.NossoNumero = "42";
         t.Carteira = "1";
     },
     "0", "75691101600001234561432101012345600000420001",
     "75691.43212 01012.345607 00004.200010 1 10160000123456"},
};

const Caso& caso(std::string_view nome) {
    for (const Caso& c : kCasos) {
        if (nome == c.nome) return c;
    }
    throw std::logic_error("no such case");
}

TEST(Bancos, CodeAndLineOfAHandWorkedTitle) {
    for (const Caso& c : kCasos) {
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
    for (const Caso& c : kCasos)
        cobertos.insert(std::string(c.nome).substr(0, 3));
    for (const std::string& classe : registro_bancos().Classes()) {
        auto regra = registro_bancos().Criar(classe);
        if (regra->Publica(Operacao::GetCampoLivreCodigoBarra)) {
            EXPECT_TRUE(cobertos.count(classe.substr(8))) << classe;
            EXPECT_TRUE(regra->Publica(Operacao::CalcularDigitoNossoNumero)) << classe;
            EXPECT_TRUE(regra->Publica(Operacao::FormatarBoleto)) << classe;
        }
    }
}

TEST(Bancos, AsbaceKeyIsKeptOnlyForBanestes) {
    TgbTitulo t;
    caso("021").preencher(t);
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "0001234500012345678402139");
    t.Cedente.ContaBancaria.Banco.SetCodigo("237");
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
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "0000001400000000000402178");
}

TEST(Bancos, ItauPortfoliosWithoutAccountInTheDigit) {
    TgbTitulo t;
    caso("341").preencher(t);
    t.Carteira = "126";
    EXPECT_EQ(t.DigitoNossoNumero(), "5");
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
