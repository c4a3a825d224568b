#include "banking/check_digits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/errors.h"

namespace korva::banking {
namespace {

struct Caso {
    const char* digitos;
    const char* esperado;
};

TEST(CheckDigits, Modulo10AddsTheDigitsOfEachProduct) {
    // 7*2=14 counts as 1+4; a sum ending in 0 gives 0.
    const Caso casos[] = {
        {"0", "0"},         {"7", "5"},          {"5", "9"},          {"123", "0"},
        {"001905009", "5"}, {"4014481606", "9"}, {"0680935031", "4"}, {"", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoModulo10(c.digitos), c.esperado) << c.digitos;
}

TEST(CheckDigits, Modulo11WeightsCycleUpToTheBase) {
    struct Caso11 {
        std::string digitos;
        int base;
        bool resto;
        const char* esperado;
    };
    const Caso11 casos[] = {
        // Bank codes: 001-9, 237-2, 341-7, 033-7, 104-0; 748 has remainder 1 and gives 0.
        {"001", 9, false, "9"},
        {"237", 9, false, "2"},
        {"341", 9, false, "7"},
        {"033", 9, false, "7"},
        {"104", 9, false, "0"},
        {"748", 9, false, "0"},
        // Remainder form: sum 2*1 = 2.
        {"001", 9, true, "2"},
        // r = 0 gives 11, written 0.
        {"0", 9, false, "0"},
        // Base 7: weights 2..7 then 2 again over 8 digits: 1*3 + 1*2 = 5 -> 6.
        {"11000000", 7, true, "5"},
        {"11000000", 7, false, "6"},
        {"10000000", 7, true, "3"},
        {"10000000", 7, false, "8"},
        // Same digits with base 9 use weight 9 for the eighth digit from the right.
        {"10000000", 9, true, "9"},
        // A long string under a base it never reaches: weights 2 to 100001, a sum of
        // 9 * 5000150000 that no 32-bit integer holds; its remainder is 2.
        {std::string(100000, '9'), std::numeric_limits<int>::max(), true, "2"},
        {std::string(100000, '9'), std::numeric_limits<int>::max(), false, "9"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DigitoModulo11(c.digitos, c.base, c.resto), c.esperado)
            << c.digitos.substr(0, 20) << " base " << c.base << " resto " << c.resto;
    }
}

TEST(CheckDigits, Pesos9IsModulo11WithBase9) {
    for (const char* d : {"001", "237", "12345678901234", "99999999999", "748"}) {
        EXPECT_EQ(DigitoModulo11Pesos9(d), DigitoModulo11(d, 9, false)) << d;
    }
}

TEST(CheckDigits, AlternativoMapsSmallRemainders) {
    // r = 0 -> 1, r = 1 -> 0, r = 2 -> 9, r = 10 -> 1.
    const Caso casos[] = {
        {"0", "1"},         // r 0
        {"748", "0"},       // r 1
        {"001", "9"},       // r 2
        {"10000000", "2"},  // r 9
        {"5", "1"},         // 5*2 = 10, r 10 -> 11 - 10
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DigitoModulo11Alternativo(c.digitos, 9, false), c.esperado) << c.digitos;
    }
    EXPECT_EQ(DigitoModulo11Alternativo("748", 9, true), "1");
}

TEST(CheckDigits, Pesos1973IsTheSumModulo10) {
    const Caso casos[] = {
        {"1", "0"},                      // weight 0
        {"11", "1"},                     // 0 + 1
        {"111", "0"},                    // 0 + 1 + 9 = 10
        {"11111", "0"},                  // 0+1+9+7+3 = 20
        {"123456789012345678901", "0"},  // weights 019731973197319731973
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoPesos1973(c.digitos), c.esperado) << c.digitos;
    EXPECT_THROW(DigitoPesos1973("1234567890123456789012"), core::ConversionError);
}

TEST(CheckDigits, NonDigitsAreRefused) {
    EXPECT_THROW(DigitoModulo10("12a"), core::ConversionError);
    EXPECT_THROW(DigitoModulo11("1 2"), core::ConversionError);
    EXPECT_THROW(DigitoModulo11Alternativo("-1"), core::ConversionError);
}

}  // namespace
}  // namespace korva::banking
