#include "banking/cod_bar.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"

namespace korva::banking {
namespace {

using core::DateTime;

TEST(FatorVencimento, BothBasesAndTheirEdges) {
    struct Caso {
        int ano, mes, dia;
        const char* fator;
    };
    const Caso casos[] = {
        {2025, 2, 21, "9999"},                          // last day of the old base
        {2025, 2, 22, "1000"},                          // the new base starts again at 1000
        {2025, 2, 23, "1001"}, {2000, 7, 3, "1000"},    // old base
        {1997, 10, 8, "1"},                             // first day with a factor
        {2025, 3, 10, "1016"}, {2049, 10, 13, "9999"},  // last day of the new base
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FatorVencimentoData(DateTime::from_date(c.ano, c.mes, c.dia)), c.fator)
            << c.ano << "-" << c.mes << "-" << c.dia;
    }
    // The time of day is cut off, not rounded.
    EXPECT_EQ(FatorVencimentoData(DateTime::from_parts(2025, 2, 22, 23, 59, 0)), "1000");
}

TEST(FatorVencimento, DatesWithoutAFactorAreRefused) {
    EXPECT_THROW(FatorVencimentoData(DateTime()), core::Error);  // not set
    EXPECT_THROW(FatorVencimentoData(DateTime::from_date(1997, 10, 7)), core::Error);
    EXPECT_THROW(FatorVencimentoData(DateTime::from_date(1990, 1, 1)), core::Error);
    EXPECT_THROW(FatorVencimentoData(DateTime::from_date(2049, 10, 14)), core::Error);
    try {
        FatorVencimentoData(DateTime());
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Data de vencimento não informada.");
    }
}

TEST(CodigoBarras, CheckDigitIsNeverZero) {
    // Bank 001, factor 1000, value 0: 0019 1000 0000000000 + free field. The free fields
    // below were chosen so that the weighted remainder is 0, 1 and 10.
    struct Caso {
        const char* livre;
        int resto;
    };
    const Caso casos[] = {
        {"0000000000000000000000004", 0},
        {"0000000000000000000000030", 1},
        {"0000000000000000000000009", 10},
    };
    for (const auto& c : casos) {
        std::string codigo = MontarCodigoBarras("001", "1000", "0000000000", c.livre);
        ASSERT_EQ(codigo.size(), 44u);
        EXPECT_EQ(codigo[4], '1') << c.livre << " (remainder " << c.resto << ")";
    }
    // A remainder of 2 gives 9.
    EXPECT_EQ(MontarCodigoBarras("001", "1000", "0000000000", "0000000000000000000000005")[4], '9');
}

TEST(CodigoBarras, FreeFieldMustBe25Digits) {
    EXPECT_THROW(MontarCodigoBarras("001", "1000", "0000012345", "123"), core::Error);
    EXPECT_THROW(MontarCodigoBarras("001", "1000", "0000012345", std::string(26, '1')),
                 core::Error);
    EXPECT_THROW(MontarCodigoBarras("001", "1000", "0000012345", "000000000000000000000000A"),
                 core::Error);
    try {
        MontarCodigoBarras("341", "1000", "0000012345", "1");
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(),
                     "O campo livre do código de barras do banco 341 deve ter 25 dígitos.");
    }
}

TEST(LinhaDigitavel, FiveFieldsOfAKnownCode) {
    TgbCobCodBar barra;
    barra.Codigo = "00193373700000001000500940144816060680935031";
    EXPECT_EQ(barra.LinhaDigitavel(), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    EXPECT_EQ(barra.LinhaDigitavel().size(), 54u);
}

TEST(LinhaDigitavel, EmptyForACodeThatIsNot44Digits) {
    TgbCobCodBar barra;
    for (const char* c : {"", "123", "0019337370000000100050094014481606068093503",
                          "001933737000000010005009401448160606809350312",
                          "0019337370000000100050094014481606068093503A"}) {
        barra.Codigo = c;
        EXPECT_EQ(barra.LinhaDigitavel(), "") << c;
    }
}

TEST(PadraoBarras, Interleaved2of5) {
    TgbCobCodBar barra;
    barra.Codigo = "";
    EXPECT_EQ(barra.PadraoBarras(), "0000100");
    // "12": bars from 1 (10001), spaces from 2 (01001).
    barra.Codigo = "12";
    EXPECT_EQ(barra.PadraoBarras(),
              "0000"
              "1001000011"
              "100");
    // An odd count gets a leading "0": "7" encodes as "07" (bars 00110, spaces 00011).
    barra.Codigo = "7";
    EXPECT_EQ(barra.PadraoBarras(),
              "0000"
              "0000101101"
              "100");
    barra.Codigo = "07";
    EXPECT_EQ(barra.PadraoBarras(),
              "0000"
              "0000101101"
              "100");
    barra.Codigo = "12a4";
    EXPECT_EQ(barra.PadraoBarras(), "Erro");
}

TEST(Imagem, SizeFollowsThePattern) {
    TgbCobCodBar barra;
    barra.Codigo = "";
    BarImage vazio = barra.Imagem();
    EXPECT_EQ(vazio.width, 9);  // start and stop only
    EXPECT_EQ(vazio.height, 50);
    // Start 0000: bar, space, bar, space, 1 pixel each; stop 100: wide bar, space, bar.
    const uint8_t esperado[9] = {0, 255, 0, 255, 0, 0, 0, 255, 0};
    for (int y : {0, 25, 49}) {
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(vazio.at(x, y), esperado[x]) << x << "," << y;
    }

    // 44 digits: 22 pairs of 10 elements, each digit 2 wide and 3 narrow: 22 * 2 * (2*3 + 3).
    barra.Codigo = "00193373700000001000500940144816060680935031";
    BarImage imagem = barra.Imagem();
    EXPECT_EQ(imagem.height, 50);
    EXPECT_EQ(imagem.width, 9 + 44 * 9);
}

TEST(Imagem, ErrorPatternWritesTheWordOnly) {
    TgbCobCodBar barra;
    barra.Codigo = "12X4";
    BarImage imagem = barra.Imagem();
    EXPECT_EQ(imagem.height, 50);
    int pretos_em_cima = 0, pretos_embaixo = 0;
    for (int y = 0; y < imagem.height; ++y) {
        for (int x = 0; x < imagem.width; ++x) {
            if (imagem.at(x, y) < 128) (y < 20 ? pretos_em_cima : pretos_embaixo)++;
        }
    }
    EXPECT_GT(pretos_em_cima, 10);  // the word at the top-left corner
    EXPECT_EQ(pretos_embaixo, 0);   // and no bars
}

}  // namespace
}  // namespace korva::banking
