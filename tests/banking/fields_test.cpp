#include "banking/fields.h"

#include <gtest/gtest.h>

namespace korva::banking {
namespace {

TEST(AjustarCampo, JustifiesCutsAndFills) {
    struct Caso {
        const char* texto;
        int largura;
        bool esquerda;
        char enchimento;
        const char* esperado;
    };
    const Caso casos[] = {
        {"çã-12", 6, false, '0', "0CA-12"},
        {"ABC", 2, false, ' ', "BC"},
        {"ABC", 2, true, ' ', "AB"},
        {"7", 3, false, '*', "  7"},  // a fill that is no letter or digit becomes a blank
        {"1", 3, false, '0', "001"},
        {"1234", 3, false, '0', "234"},
        {"  ab ", 4, true, 'x', "ABXX"},
        {"São João", 10, true, ' ', "SAO JOAO  "},
        {"ÀÉÎÕÜÑ", 6, false, ' ', "AEIOUN"},
        {"a€b", 3, false, ' ', "A B"},        // outside the accepted set: a blank
        {"x{y}:;", 6, false, ' ', "X{Y}:;"},  // accepted signs stay
        {"\t7\v", 3, false, '0', "007"},      // control characters at the ends are trimmed
        {"\b1\x1b", 3, false, '0', "001"},
        {"", 3, false, '0', "000"},
        {"abc", 0, false, '0', ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(AjustarCampo(c.texto, c.largura, c.esquerda, c.enchimento), c.esperado)
            << c.texto << " / " << c.largura;
    }
}

TEST(RemoverZerosEsquerda, StartsAtTheFirstSignOrNonZeroDigit) {
    EXPECT_EQ(RemoverZerosEsquerda("000123"), "123");
    EXPECT_EQ(RemoverZerosEsquerda("0-05"), "-05");
    EXPECT_EQ(RemoverZerosEsquerda("00 7"), "7");
    EXPECT_EQ(RemoverZerosEsquerda("000"), "");
    EXPECT_EQ(RemoverZerosEsquerda(""), "");
    EXPECT_EQ(RemoverZerosEsquerda("1002"), "1002");
}

TEST(AplicarMascara, TheMasksOfTheSlipsAndReports) {
    struct Caso {
        const char* mascara;
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        // 14 positions laid in from the right: an 11-digit CPF prints after three blanks.
        {"!###\\.###\\.###\\.###\\-##;0; ", "12345678901", "   .123.456.789-01"},
        {"!###\\.###\\.###\\.###\\-##;0; ", "12345678000199", "123.456.780.001-99"},
        {"!##\\.###\\.###\\/####\\-##;0; ", "12345678000199", "12.345.678/0001-99"},
        {"#####\\-##;0; ", "1234567", "12345-67"},
        {"#####\\-##;0; ", "123", "123  -  "},
        {"!000\\.000\\.000\\-00;0; ", "12345678901", "123.456.789-01"},
        {"!00\\.000\\.000\\/0000\\-00;0; ", "12345678000199", "12.345.678/0001-99"},
        {"00000-000;0; ", "01310100", "01310-100"},
        // A longer text keeps its last characters when laid in from the right.
        {"!##\\-##;0; ", "123456", "34-56"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(AplicarMascara(c.mascara, c.texto), c.esperado) << c.mascara << " " << c.texto;
    }
}

}  // namespace
}  // namespace korva::banking
