/*
 * Checks the title model from its small parts up: bank codes and names, enumeration values,
 * defaults, copies held in a list, money, and the bar code with its refusals. A title holds its
 * assignor, the assignor holds the account, and the account's bank code selects the rules that
 * DigitoNossoNumero and CodigoBarra work with. Both methods read the fields when they are called,
 * so a test can change one field and ask again. Refusals are compared by their full message
 * through erro_de.
 */
#include <gtest/gtest.h>

#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "banking/money.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "tests/support/erro_de.h"

namespace korva::banking {
namespace {

using core::DateTime;
using test::erro_de;

// SetCodigo trims blanks, keeps the last three digits and fills with zeros on the left: 1 becomes
// 001 and 1234 becomes 234. A code made of zeros is stored as empty and then has no check digit.
TEST(TgbBanco, CodeIsKeptAsThreeDigits) {
    TgbBanco b;
    struct Caso {
        const char* escrito;
        const char* guardado;
        const char* digito;
    };
    // The digits agree with modulus 11 over the weights 2, 3 and 4 from the right. For 237 that is
    // 7*2 + 3*3 + 2*4 = 31, 31 mod 11 = 9, and 11 - 9 = 2.
    const Caso casos[] = {
        {"1", "001", "9"}, {"1234", "234", "8"}, {"0", "", ""},
        {"000", "", ""},   {"237", "237", "2"},  {" 341 ", "341", "7"},
    };
    for (const auto& c : casos) {
        b.SetCodigo(c.escrito);
        EXPECT_EQ(b.Codigo(), c.guardado) << c.escrito;
        EXPECT_EQ(b.Digito(), c.digito) << c.escrito;
    }
    TgbBanco copia;
    // The copy must carry the normalized code, 033, and not the text 33 as it was written.
    b.SetCodigo("33");
    copia.Assign(b);
    EXPECT_EQ(copia.Codigo(), "033");
}

// The name is looked up when it is asked for: SetCodigo takes 999 without complaint, and Nome is
// what fails. The leading blank in the name of 212 belongs to the registered text.
TEST(TgbBanco, NameComesFromTheRegisteredClass) {
    TgbBanco b;
    b.SetCodigo("212");
    EXPECT_EQ(b.Nome(), " Banco Original S/A");
    b.SetCodigo("999");
    EXPECT_EQ(erro_de([&] { b.Nome(); }), "O banco 999 não está disponível");
    // The empty code is shown as 000 in the message, although Codigo returns it as empty.
    b.SetCodigo("");
    EXPECT_EQ(erro_de([&] { b.Nome(); }), "O banco 000 não está disponível");
}

TEST(Registro, EveryBankWithItsName) {
    const std::pair<const char*, const char*> bancos[] = {
        {"001", "Banco do Brasil SA"},
        {"004", "BANCO DO NORDESTE"},
        {"021", "BANESTES"},
        {"033", "Santander"},
        {"094", "Banco FINAXIS"},
        {"104", "Caixa Econ. Federal"},
        {"133", "CRESOL"},
        {"208", "BTG Pactual"},
        {"212", " Banco Original S/A"},
        {"224", "BANCO FIBRA"},
        {"237", "BRADESCO S.A."},
        {"246", "ABC do Brasil"},
        {"274", "Banco BMP"},
        {"275", "Banco Real S.A."},
        {"329", "QI SCD"},
        {"336", "C6 BANK"},
        {"341", "Banco Itaú S.A."},
        {"347", "SUDAMERIS"},
        {"356", "Banco Real ABN AMRO"},
        {"399", "HSBC"},
        {"409", "UNIBANCO"},
        {"422", "Banco Safra"},
        {"453", "BANCO RURAL"},
        {"457", "UY3"},
        {"479", "Bank Boston"},
        {"594", "ASA SCD."},
        {"604", "BANCO INDUSTRIAL DO BRASIL"},
        {"637", "Banco Sofisa S.A."},
        {"643", "Banco Pine S/A"},
        {"653", "Banco Indusval S. A. - Voiter"},
        {"707", "DAYCOVAL"},
        {"745", "CITIBANK"},
        {"748", "SICREDI"},
        {"756", "SICOOB"},
    };
    // Equal sizes, together with the lookup of each row below, leave no room for a registered bank
    // outside this table. A new bank class therefore needs a row here.
    EXPECT_EQ(registro_bancos().Classes().size(), std::size(bancos));
    // Both assertions stand before the name is read: the first stops on a null result, the second
    // on a bank that does not publish the operation. codigo is a char pointer, so the comparisons
    // go through std::string to compare text and not addresses.
    for (const auto& [codigo, nome] : bancos) {
        auto regra = CriarRegraBanco(codigo);
        ASSERT_TRUE(regra) << codigo;
        ASSERT_TRUE(regra->Publica(Operacao::GetNomeBanco));
        EXPECT_EQ(regra->GetNomeBanco(), nome);
        // Only the banks whose collection-file layouts were checked write and read files.
        bool arquivos = codigo == std::string("104") || codigo == std::string("341");
        EXPECT_EQ(regra->Publica(Operacao::GerarRemessa), arquivos) << codigo;
        EXPECT_EQ(regra->Publica(Operacao::LerRetorno), arquivos) << codigo;
    }
    // An unregistered code gives null and not an exception, so callers have to test the result
    // before using it.
    EXPECT_EQ(CriarRegraBanco("229"), nullptr);
}

TEST(TgbTitulo, InitialValues) {
    TgbTitulo t;
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    // edRecibo has the ordinal 27, so a member that was merely zeroed would hold edAluguel
    // instead.
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
    // A title whose due date was never set holds the value 0. CodigoBarra refuses such a date as
    // not informed, so the default cannot slip into a bar code.
    EXPECT_EQ(t.DataVencimento.value(), 0);
    EXPECT_TRUE(t.ValorDocumento.is_zero());
    EXPECT_TRUE(t.Instrucoes.empty());
    EXPECT_EQ(t.EmissaoQrCode.Gerar, 0);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "");
}

// Stored numbers lose their meaning if an enumerator is inserted before them. The pinned values
// sit at the ends of groups: the toRemessa values stop at 13 and the toRetorno values start at 14,
// so even a toRemessa value added at the end of its group would shift what follows.
TEST(Enumeracoes, OrdinalsAreWhatIsStored) {
    EXPECT_EQ(edAluguel, 0);
    EXPECT_EQ(edDuplicataMercantil, 9);
    EXPECT_EQ(edRecibo, 27);
    EXPECT_EQ(edWarrant, 30);
    EXPECT_EQ(toRemessaOutrasOcorrencias, 13);
    EXPECT_EQ(toRetornoRegistroConfirmado, 14);
    EXPECT_EQ(toRetornoLiquidado, 17);
    EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
    EXPECT_EQ(ebBancoNaoReemite, 3);
    EXPECT_EQ(tiOutro, 2);
}

// A title with every field set, so that a copy can be compared field by field.
void preencher(TgbTitulo& t) {
    // Many of these values differ from the defaults, such as CobrancaRegistrada 0 against 1 and
    // TipoIdentificadorBoleto 2 against 4. A field lost in copying then shows up as a default.
    t.TipoOcorrencia = toRetornoLiquidado;
    t.OcorrenciaOriginal = "06";
    t.MotivoRejeicaoComando = "motivo";
    t.LocalPagamento = "local";
    auto& c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000199";
    c.Nome = "Frigorífico";
    c.EnderecoCedente = "Rua A, 1";
    c.RazaoSocial = "Frigorífico Ltda";
    c.Endereco.Rua = "Rua A";
    // FixedCapacityTextsAreCut depends on the extra character here and on the ninth digit of the
    // CEP.
    c.Endereco.Estado = "SPX";
    c.Endereco.CEP = "013101009";
    c.Endereco.EMail = "a@b";
    c.CodigoConvenio = "1234567";
    c.IdentificacaoEmpresa = "IDEMP";
    c.CodigoEmpresaBanco = "EMPB";
    c.CodigoCedente = "654321";
    c.DigitoCodigoCedente = "5";
    c.LinhaDigitavelRecibPagador = "1";
    c.Cedente7posicoes = true;
    auto& cc = c.ContaBancaria;
    cc.Banco.SetCodigo("1");
    cc.CodigoAgencia = "1234";
    cc.DigitoAgencia = "3";
    cc.PostoAgencia = "05";
    cc.NumeroConta = "12345";
    cc.DigitoConta = "6";
    cc.BancoCorrespondente = "707";
    cc.CodigoAgenciaCorrespondente = "9";
    cc.CIP = "865";
    cc.NomeCliente = "cliente";
    cc.ImprimirDigitoBoleto = 1;
    cc.NossoNumeroRegraPadrao = 2;
    cc.BoletoResponsabilidade = "resp";
    t.Sacado.Nome = "Mercado";
    t.Sacado.Endereco.Cidade = "Campinas";
    t.SacadoAvalista.Nome = "Avalista";
    t.SeuNumero = "S1";
    t.NossoNumero = "89";
    t.NumeroDocumento = "NF 10";
    t.Carteira = "17";
    t.AceiteDocumento = adSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = DateTime::from_date(2025, 3, 1);
    t.DataVencimento = DateTime::from_date(2025, 3, 10);
    t.DataBaixa = DateTime::from_date(2025, 4, 1);
    t.ValorDocumento = Money::parse("1234.56");
    t.ValorMoraJuros = Money::parse("0,5");
    t.ValorOutrosCreditos = Money::from_cents(7);
    t.Instrucoes = {"linha 1", "linha 2"};
    t.EmissaoBoleto = ebBancoEmite;
    t.DescontoAbatimento = Money::from_cents(100);
    t.ValorCobrado = Money::from_cents(200);
    t.Parcela = "2";
    t.TipoIdentificadorBoleto = 2;
    t.CobrancaRegistrada = 0;
    t.DataJuliana = "0695";
    t.ChaveASBACE = "chave";
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.EmissaoQrCode.Gerar = 1;
    t.EmissaoQrCode.ChavePIX = "chave-pix";
    t.QRCodePix.QrCode = "000201";
    t.TipoImpressaoBoleto = 3;
}

TEST(TgbTitulo, FixedCapacityTextsAreCut) {
    TgbTitulo t;
    preencher(t);
    // The excess is dropped from the end without an error: Estado keeps two characters and CEP
    // eight, so 013101009 becomes 01310100.
    EXPECT_EQ(t.Cedente.Endereco.Estado.str(), "SP");
    EXPECT_EQ(t.Cedente.Endereco.CEP.str(), "01310100");
}

// Add stores a copy and returns its index, while the caller keeps the original. The checks
// separate the fields that travel with the copy from those that stay at their defaults, so a new
// title field has to be placed in one of the two groups.
TEST(TgbTituloList, AddKeepsACopyThatPrintsAsTheOriginal) {
    TgbTitulo original;
    preencher(original);
    TgbTituloList lista;
    ASSERT_EQ(lista.Add(original), 0);
    TgbTitulo& copia = lista.Items(0);
    ASSERT_NE(&copia, &original);

    // The whole account and assignor travel with the copy.
    EXPECT_EQ(copia.Cedente.IdentificacaoEmpresa, "IDEMP");
    EXPECT_EQ(copia.Cedente.CodigoEmpresaBanco, "EMPB");
    EXPECT_EQ(copia.Cedente.ContaBancaria.PostoAgencia, "05");
    EXPECT_EQ(copia.Cedente.ContaBancaria.BancoCorrespondente, "707");
    EXPECT_EQ(copia.Cedente.ContaBancaria.CIP, "865");
    EXPECT_EQ(copia.Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);
    EXPECT_EQ(copia.Cedente.ContaBancaria.BoletoResponsabilidade, "resp");
    EXPECT_EQ(copia.Cedente.Endereco.EMail, "a@b");
    EXPECT_EQ(copia.Sacado.Endereco.Cidade, "Campinas");
    EXPECT_EQ(copia.SacadoAvalista.Nome, "Avalista");
    EXPECT_EQ(copia.Instrucoes, original.Instrucoes);
    // The original was given 0,5 with a decimal comma, which is 50 cents.
    EXPECT_EQ(copia.ValorMoraJuros, Money::from_cents(50));
    EXPECT_EQ(copia.DataBaixa, original.DataBaixa);
    EXPECT_EQ(copia.CobrancaRegistrada, 0);
    EXPECT_EQ(copia.GeraObsevacaoPadraoVariaveis, 1);

    // The ASBACE key of the original is not copied; the copy's own comes from its bar code.
    EXPECT_EQ(copia.ChaveASBACE, "");

    // ... and it composes the same bar code.
    EXPECT_EQ(copia.CodigoBarra()->Codigo, original.CodigoBarra()->Codigo);
    // Comparing results, and not just fields, catches a field that the calculation reads but the
    // copy has lost.
    EXPECT_EQ(copia.DigitoNossoNumero(), original.DigitoNossoNumero());

    // What is not the slip's own stays behind.
    TgbTitulo fresco;
    // The original had these fields set, so an empty or default value here shows that the copy
    // left them out.
    EXPECT_EQ(copia.DataJuliana, "");
    EXPECT_EQ(copia.EmissaoQrCode.Gerar, 0);
    EXPECT_EQ(copia.EmissaoQrCode.ChavePIX, "");
    EXPECT_EQ(copia.QRCodePix.QrCode, "");
    EXPECT_EQ(copia.TipoImpressaoBoleto, fresco.TipoImpressaoBoleto);

    // Changing the caller's title afterwards leaves the listed one alone.
    original.NossoNumero = "90";
    // The account sits two levels down, inside the assignor. It has to be copied by value as well,
    // or this write would reach the listed title.
    original.Cedente.ContaBancaria.NumeroConta = "999";
    EXPECT_EQ(copia.NossoNumero, "89");
    EXPECT_EQ(copia.Cedente.ContaBancaria.NumeroConta, "12345");
}

// A derived type that adds no members, used to tell an exact type match from a match on a base
// type.
struct TituloEspecial : TgbTitulo {};

TEST(TgbTituloList, OwnershipIndexesAndSearch) {
    TgbTituloList lista;
    auto a = std::make_unique<TgbTitulo>();
    auto b = std::make_unique<TituloEspecial>();
    TgbTitulo* pa = a.get();
    TgbTitulo* pb = b.get();
    // Ownership passes to the list here, so the raw pointers taken beforehand are what identifies
    // the titles from now on.
    lista.Insert(0, std::move(a));
    lista.Insert(0, std::move(b));  // stored itself, in front
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(&lista.Items(0), pb);
    EXPECT_EQ(lista.IndexOf(pa), 1);

    // The flag asks for the exact type. The list holds a TituloEspecial and then a TgbTitulo, so
    // an exact search for TgbTitulo passes over index 0 and gives 1, while the loose one accepts
    // the derived title at 0. The second argument is the starting index: from 1 the TituloEspecial
    // is out of reach, and starting at Count() gives -1 and not an error.
    EXPECT_EQ(lista.FindInstanceOf<TituloEspecial>(true, 0), 0);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(true, 0), 1);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(false, 0), 0);
    EXPECT_EQ(lista.FindInstanceOf<TituloEspecial>(false, 1), -1);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(false, lista.Count()), -1);

    // Writing an index replaces (and frees) the title there.
    auto c = std::make_unique<TgbTitulo>();
    TgbTitulo* pc = c.get();
    // The title behind pa is gone after this. The pointer is still compared as an address but must
    // not be followed.
    lista.SetItems(1, std::move(c));
    EXPECT_EQ(lista.IndexOf(pc), 1);
    EXPECT_EQ(lista.IndexOf(pa), -1);

    // Remove returns the index the title had, or -1 when it is not in the list, so a repeated
    // removal is no error.
    EXPECT_EQ(lista.Remove(pb), 0);
    EXPECT_EQ(lista.Remove(pb), -1);
    EXPECT_EQ(lista.Count(), 1);
    // One title is left, so index 5 does not exist and position 3 would leave a gap. Inserting at
    // Count() itself is allowed, as the first Insert into the empty list shows.
    EXPECT_THROW(lista.Items(5), core::Error);
    EXPECT_THROW(lista.Insert(3, std::make_unique<TgbTitulo>()), core::Error);
}

TEST(TgbTitulo, NossoNumeroDigitErrors) {
    TgbTitulo t;
    // Two kinds of refusal are told apart: 229 has no registered rules at all, while 094 is
    // registered but does not offer this calculation.
    t.Cedente.ContaBancaria.Banco.SetCodigo("229");
    EXPECT_EQ(erro_de([&] { t.DigitoNossoNumero(); }),
              "Os boletos para o banco 237 não estão disponíveis");
    t.Cedente.ContaBancaria.Banco.SetCodigo("094");
    EXPECT_EQ(erro_de([&] { t.DigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 094 não está disponível");
}

// A Bradesco title with every field its free field reads.
void conta_bradesco(TgbTitulo& t) {
    // BarCodeErrors relies on the bank being set here, since its title still holds 094 when it
    // calls this. Due date and value are left to the caller.
    t.Cedente.ContaBancaria.Banco.SetCodigo("237");
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "65432";
    t.Carteira = "09";
    t.NossoNumero = "12345";
}

TEST(TgbTitulo, BarCodeErrors) {
    TgbTitulo t;
    // Date and value are filled in first, so the bank alone is the reason for the first two
    // refusals.
    t.DataVencimento = DateTime::from_date(2025, 3, 10);
    t.ValorDocumento = Money::from_cents(100);
    t.Cedente.ContaBancaria.Banco.SetCodigo("229");
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }),
              "Os boletos para o banco 237 não estão disponíveis");
    t.Cedente.ContaBancaria.Banco.SetCodigo("094");
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }),
              "A geração de código de barras para títulos do banco 094 não está disponível");

    // Refusals instead of a wrong code.
    conta_bradesco(t);
    t.DataVencimento = DateTime();
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }), "Data de vencimento não informada.");
    // The due date factor has four digits. It reached 9999 on 21/02/2025 and went on from 1000 the
    // next day, so its second run ends in 2049 and this date has no factor.
    t.DataVencimento = DateTime::from_date(2050, 1, 1);
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }),
              "Data de vencimento 01/01/2050 fora da faixa do fator de vencimento.");
    // A valid date is put back before the amounts are tried, or the date would still be what is
    // refused.
    t.DataVencimento = DateTime::from_date(2025, 3, 10);
    const char* fora =
        "O valor do documento deve estar entre 0 e 99.999.999,99 para o código de barras.";
    // The value field holds ten digits of cents: 99999999.99 fills it as 9999999999, and one cent
    // more would need an eleventh. Zero is accepted, negative amounts are not.
    t.ValorDocumento = Money::parse("100000000.00");
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }), fora);
    t.ValorDocumento = Money::parse("-0.01");
    EXPECT_EQ(erro_de([&] { t.CodigoBarra(); }), fora);
    t.ValorDocumento = Money::parse("99999999.99");
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(9, 10), "9999999999");
    t.ValorDocumento = Money::parse("0");
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(9, 10), "0000000000");
}

TEST(TgbTitulo, ValueFieldIsRoundedCents) {
    TgbTitulo t;
    conta_bradesco(t);
    // This date gives the factor 9999, read at offsets 5 to 8 of the code; the ten digits of the
    // value follow at offsets 9 to 18.
    t.DataVencimento = DateTime::from_date(2025, 2, 21);
    // 0.005 is half a cent and rounds up to 1, while 0.0049 is 0.49 of a cent and falls to 0.
    // 1,2345 is 123.45 cents and gives 123.
    const std::pair<const char*, const char*> casos[] = {
        {"123.45", "0000012345"},
        {"0.005", "0000000001"},
        {"0.0049", "0000000000"},
        {"1,2345", "0000000123"},
    };
    for (const auto& [valor, campo] : casos) {
        t.ValorDocumento = Money::parse(valor);
        auto barra = t.CodigoBarra();
        EXPECT_EQ(barra->Codigo.substr(5, 4), "9999");
        EXPECT_EQ(barra->Codigo.substr(9, 10), campo) << valor;
    }
}

TEST(Money, ParsesFixedPoint) {
    // raw() counts ten-thousandths, so 1234.56 is 1234.56 * 10000 = 12345600. Either a point or a
    // comma may mark the decimals.
    EXPECT_EQ(Money::parse("1234.56").raw(), 12345600);
    EXPECT_EQ(Money::parse("-0,0001").raw(), -1);
    EXPECT_EQ(Money::parse("7").raw(), 70000);
    // A fifth decimal place is refused and not rounded, since the scale cannot hold it. Letters,
    // empty text and a number too large raise the same error, so a bad amount cannot turn into
    // zero or wrap around.
    EXPECT_THROW(Money::parse("1.23456"), core::ConversionError);
    EXPECT_THROW(Money::parse("abc"), core::ConversionError);
    EXPECT_THROW(Money::parse(""), core::ConversionError);
    EXPECT_THROW(Money::parse("99999999999999999999"), core::ConversionError);
}

// No modulus is taken, whatever the name suggests: the three texts are read as numbers and their
// sum is written with a decimal comma, 1 + 2,5 + 10 = 13,5.
TEST(TgbTitulo, ModuloHsbcAddsThreeNumbers) {
    // The default regional settings: ',' decimal, '.' thousands.
    EXPECT_EQ(TgbTitulo::ModuloHsbc("1", "2,5", "10"), "13,5");
    // The point separates thousands here, unlike in Money::parse, where it marks the decimals. The
    // sum is written without a separator.
    EXPECT_EQ(TgbTitulo::ModuloHsbc("1.000", "0", "0"), "1000");
    EXPECT_THROW(TgbTitulo::ModuloHsbc("1", "x", "2"), core::ConversionError);
    // The C function strtod would read nan, inf and 0x10 as numbers, so a parser built on it has
    // to refuse them itself. Empty text is an error too, not zero.
    for (const char* nao_numero : {"nan", "inf", "0x10", "", "1,2,3"}) {
        EXPECT_THROW(TgbTitulo::ModuloHsbc(nao_numero, "0", "0"), core::ConversionError)
            << nao_numero;
    }
    // Exponents and signs are accepted: 100 - 1 + 0 = 99.
    EXPECT_EQ(TgbTitulo::ModuloHsbc("1e2", "-1", "0"), "99");
}

}  // namespace
}  // namespace korva::banking
