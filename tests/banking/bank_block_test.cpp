/*
 * Checks, bank by bank and stub by stub, what MontarBlocoBanco returns for the bank's part of a
 * slip: name label, optional logo, payment-place heading and bank code with its digit. The tests
 * go through the bloco helper, which builds a fresh title for each call, so nothing carries over
 * between cases. Expectations are literal component names, captions, font sizes and positions, so
 * a change to the layout has to be repeated here.
 */
#include "banking/bank_block.h"

#include <gtest/gtest.h>

#include "banking/titulo.h"
#include "platform/core/errors.h"

namespace korva::banking {
namespace {

// The order matters: the tests that loop by index pair kCanhotos[i] with entry i of their own
// table (logos, topos), so moving a stub here shifts what they expect.
constexpr Canhoto kCanhotos[] = {Canhoto::ComprovanteEntrega, Canhoto::ReciboPagador,
                                 Canhoto::FichaRegistro, Canhoto::FichaCompensacao};

// Left open after "Agência ": an expectation adds the bank's name and ")", or ")" alone, which
// keeps the blank before the parenthesis. The comparison is exact, blank included.
const std::string kGenerico = "Local de Pagamento (Pagável preferencialmente em qualquer Agência ";

// The rest of the title keeps its defaults, so the result depends on these three arguments.
// Without a correspondent the field is set to an empty string.
BlocoBanco bloco(const char* banco, Canhoto c, const char* correspondente = "") {
    TgbTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.BancoCorrespondente = correspondente;
    return MontarBlocoBanco(t, c);
}

TEST(BlocoBanco, SantanderShowsItsLogoOnEveryStub) {
    const char* logos[] = {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander",
                           "imgNomeBancoSantander2", "imgNomeBancoSantander3"};
    for (size_t i = 0; i < 4; ++i) {
        BlocoBanco b = bloco("033", kCanhotos[i]);
        // ASSERT, not EXPECT: the next lines dereference Logo, so the test has to stop here when
        // there is none.
        ASSERT_TRUE(b.Logo);
        EXPECT_EQ(b.Logo->Componente, logos[i]);
        EXPECT_TRUE(b.Logo->NaFrente);
        EXPECT_FALSE(b.Logo->Png.empty());
        EXPECT_EQ(b.NomeBanco.Caption, "");
        EXPECT_EQ(b.LocalPagamento.Caption, kGenerico + ")");
        EXPECT_EQ(b.CodigoBanco.Caption, "033-7");
    }
}

TEST(BlocoBanco, HsbcKeepsItsNameOverItsSizedLogo) {
    BlocoBanco b = bloco("399", Canhoto::FichaCompensacao);
    EXPECT_EQ(b.NomeBanco.Componente, "txtNomeBanco3");
    EXPECT_EQ(b.NomeBanco.Caption, "HSBC");
    ASSERT_TRUE(b.Logo);
    EXPECT_EQ(b.Logo->Componente, "imgNomeBanco03");
    // Unlike 033, whose logo comes to the front with an empty name caption, 399 keeps the caption
    // and its logo stays behind.
    EXPECT_FALSE(b.Logo->NaFrente);
    EXPECT_FALSE(b.Logo->Esticada);
    EXPECT_EQ(b.Logo->Posicao, (Retangulo{17, 6, 108, 27}));
    EXPECT_EQ(b.LocalPagamento.Caption,
              "Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
    EXPECT_EQ(b.CodigoBanco.Caption, "399-9");
    EXPECT_EQ(bloco("399", Canhoto::ReciboPagador).Logo->Posicao, (Retangulo{4, 4, 120, 27}));
}

TEST(BlocoBanco, HeadingsByBank) {
    struct Caso {
        const char* banco;
        const char* correspondente;
        std::string local;
        const char* codigo;
    };
    // The three 237 rows show that the correspondent decides both texts: 229 and 707 give the
    // short heading, 001 the generic one with the name, and 707 alone turns the digit from 2 into
    // 4.
    const Caso casos[] = {
        {"341", "", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)",
         "341-7"},
        {"409", "", "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.", "409-0"},
        {"001", "", "Local de Pagamento", "001-9"},
        {"329", "", "Local de Pagamento", "329-8"},
        {"237", "229", "Local de Pagamento", "237-2"},
        {"237", "707", "Local de Pagamento", "237-4"},
        {"237", "001", kGenerico + "BRADESCO S.A.)", "237-2"},
        {"748", "", kGenerico + ")", "748-X"},
        {"208", "", kGenerico + ")", "208-1"},
        {"104", "", kGenerico + "Caixa Econ. Federal)", "104-0"},
    };
    for (const auto& c : casos) {
        BlocoBanco b = bloco(c.banco, Canhoto::ReciboPagador, c.correspondente);
        EXPECT_EQ(b.LocalPagamento.Caption, c.local) << c.banco << "/" << c.correspondente;
        EXPECT_EQ(b.CodigoBanco.Caption, c.codigo) << c.banco << "/" << c.correspondente;
    }
}

TEST(BlocoBanco, Finaxis094CodeDiffersOnTheDeliveryReceipt) {
    EXPECT_EQ(bloco("094", Canhoto::ComprovanteEntrega).CodigoBanco.Caption, "094-9");
    for (Canhoto c : {Canhoto::ReciboPagador, Canhoto::FichaRegistro, Canhoto::FichaCompensacao}) {
        EXPECT_EQ(bloco("094", c).CodigoBanco.Caption, "094-1");
    }
}

TEST(BlocoBanco, NameLabelsWithoutLogo) {
    // Top of the name label for each stub, in kCanhotos order: the third, FichaRegistro, is the
    // one at 1.
    const int topos[] = {5, 4, 1, 5};
    for (size_t i = 0; i < 4; ++i) {
        BlocoBanco asa = bloco("594", kCanhotos[i]);
        EXPECT_EQ(asa.NomeBanco.Caption, "ASA");
        EXPECT_EQ(asa.NomeBanco.TamanhoFonte, 19);
        EXPECT_EQ(asa.NomeBanco.Posicao.Top, topos[i]);
        EXPECT_TRUE(asa.NomeBanco.NaFrente);
        EXPECT_FALSE(asa.Logo);
        EXPECT_EQ(asa.LocalPagamento.Caption, kGenerico + "ASA)");
    }
    BlocoBanco bnb = bloco("004", Canhoto::FichaCompensacao);
    EXPECT_EQ(bnb.NomeBanco.Caption, "BANCO DO NORDESTE");
    EXPECT_EQ(bnb.NomeBanco.TamanhoFonte, 8);
    BlocoBanco outro = bloco("422", Canhoto::FichaCompensacao);
    EXPECT_EQ(outro.NomeBanco.Caption, "Banco Safra");
    EXPECT_EQ(outro.NomeBanco.TamanhoFonte, 10);
    EXPECT_FALSE(outro.Logo);
    EXPECT_EQ(outro.LocalPagamento.Caption, kGenerico + "Banco Safra)");
    EXPECT_EQ(outro.CodigoBanco.Caption, "422-7");
}

TEST(BlocoBanco, DeliveryReceiptOfBanksWithoutImageThereKeepsTheName) {
    for (const char* banco : {"707", "224"}) {
        BlocoBanco entrega = bloco(banco, Canhoto::ComprovanteEntrega);
        EXPECT_FALSE(entrega.Logo) << banco;
        EXPECT_FALSE(entrega.NomeBanco.Caption.empty()) << banco;
        BlocoBanco recibo = bloco(banco, Canhoto::ReciboPagador);
        ASSERT_TRUE(recibo.Logo) << banco;
        EXPECT_EQ(recibo.NomeBanco.Caption, "") << banco;
    }
    // The lower-case b in "Nomebanco" is part of the component's name; the comparison is
    // case-sensitive.
    EXPECT_EQ(bloco("224", Canhoto::FichaRegistro).Logo->Componente, "imgNomebancoFibra2");
}

TEST(BlocoBanco, GeometryPerStub) {
    BlocoBanco e = bloco("001", Canhoto::ComprovanteEntrega);
    EXPECT_EQ(e.NomeBanco.Posicao, (Retangulo{3, 10, 137, 31}));
    EXPECT_EQ(e.CodigoBanco.Componente, "txtCodigoBancoEntrega");
    EXPECT_EQ(e.CodigoBanco.TamanhoFonte, 16);
    EXPECT_EQ(e.LocalPagamento.Posicao.Width, 613);
    BlocoBanco f = bloco("001", Canhoto::FichaRegistro);
    EXPECT_EQ(f.CodigoBanco.Posicao, (Retangulo{136, 1, 84, 30}));
    EXPECT_EQ(f.CodigoBanco.TamanhoFonte, 18);
    EXPECT_EQ(f.LocalPagamento.Componente, "lblLocalPagamento2");
    EXPECT_EQ(f.LocalPagamento.TamanhoFonte, 6);
}

TEST(BlocoBanco, UnregisteredBankRaisesTheNameError) {
    try {
        bloco("999", Canhoto::ReciboPagador);
        // Reached only when nothing was thrown; without it, a bank accepted by mistake would pass
        // the test.
        FAIL();
    } catch (const core::Error& e) {
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(e.what(), "O banco 999 não está disponível");
    }
}

}  // namespace
}  // namespace korva::banking
