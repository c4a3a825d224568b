#include "platform/core/value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/core/format_settings.h"

using korva::core::Blob;
using korva::core::ConversionError;
using korva::core::DateTime;
using korva::core::Value;
using korva::core::ValueKind;

TEST(Value, ConversionsThatMakeSense) {
    EXPECT_TRUE(Value().is_null());
    EXPECT_EQ(Value("").as_text(), "");
    EXPECT_EQ(Value(" 42 ").as_int(), 42);
    EXPECT_DOUBLE_EQ(Value("2,5").as_float(), 2.5);
    EXPECT_DOUBLE_EQ(Value("2.5").as_float(), 2.5);
    EXPECT_EQ(Value(2.6).as_int(), 3);
    EXPECT_EQ(Value(int64_t{7}).as_text(), "7");
    EXPECT_EQ(Value(2.5).as_text(), "2,5");
    EXPECT_EQ(Value(true).as_int(), 1);
    EXPECT_TRUE(Value("S").as_bool());
    EXPECT_EQ(Value("05/03/2026").as_date_time().to_iso(), "2026-03-05 00:00:00");
    EXPECT_EQ(Value(DateTime(1.5)).as_float(), 1.5);
    EXPECT_EQ(Value(Blob{"\x01\x02"}).kind(), ValueKind::Blob);
    EXPECT_EQ(Value(Blob{"ab"}).as_blob().bytes, "ab");
}

TEST(Value, ConversionsThatDoNotRaiseClearErrors) {
    const Value bad[] = {Value("abc"), Value("12x"), Value(""), Value()};
    for (const Value& v : bad) {
        EXPECT_THROW(v.as_int(), ConversionError);
        EXPECT_THROW(v.as_float(), ConversionError);
    }
    try {
        Value("doze").as_float();
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("doze"), std::string::npos);
    }
    EXPECT_THROW(Value("talvez").as_bool(), ConversionError);
    EXPECT_THROW(Value("99/99/2026").as_date_time(), ConversionError);
    EXPECT_THROW(Value(1).as_blob(), ConversionError);
    EXPECT_THROW(Value(Blob{"x"}).as_int(), ConversionError);
}

TEST(Value, PlainNumbers) {
    struct Case {
        double v;
        std::string text;
    } cases[] = {{5, "5"},
                 {2.5, "2.5"},
                 {-0.125, "-0.125"},
                 {0, "0"},
                 {1e20, "100000000000000000000"},
                 {0.1 + 0.2, "0.3"},
                 {123456.789, "123456.789"},
                 {1e63, "1" + std::string(63, '0')},
                 {-1.5e100, "-15" + std::string(99, '0')},
                 {1e-20, "0.00000000000000000001"},
                 {1.25e-7, "0.000000125"},
                 {123456789012345678.0, "123456789012346000"}};
    for (const auto& c : cases)
        EXPECT_EQ(korva::core::plain_number(c.v), c.text) << c.v;
}

// The text of a float reads back as that float, however large or small.
TEST(Value, FloatTextReadsBackAtAnyMagnitude) {
    const double cases[] = {1e62,    1e63,      1e64,  1e200,  1e308,  -1e308,
                            DBL_MAX, -DBL_MAX,  1e-20, 1e-300, 1e-307, 4.9406564584124654e-324,
                            2.5,     -1234.5678};
    for (double v : cases) {
        const std::string text = Value(v).as_text();
        EXPECT_EQ(Value(text).as_float(), v) << text;
    }
}

// Generated floats: no conversion fails, and every float of 15 significant digits (what the
// text keeps) reads back exactly; any other reads back as the nearest such and stays there.
TEST(Value, GeneratedFloatsReadBack) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<int> exponent(-307, 308);
    std::uniform_int_distribution<uint64_t> mantissa(100000000000000ULL, 999999999999999ULL);
    for (int n = 0; n < 5000; ++n) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%llue%d", n % 2 ? "-" : "",
                      static_cast<unsigned long long>(mantissa(rng)), exponent(rng) - 14);
        const double v = std::strtod(buf, nullptr);
        if (!std::isfinite(v)) continue;
        const std::string text = Value(v).as_text();
        ASSERT_EQ(Value(text).as_float(), v) << buf << " -> " << text;
    }
    for (int n = 0; n < 5000; ++n) {
        const uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        const std::string text = Value(v).as_text();
        const double back = Value(text).as_float();
        if (std::fabs(v) >= DBL_MIN) {
            ASSERT_LE(std::fabs(back - v), std::fabs(v) * 1e-14) << text;
            ASSERT_EQ(Value(back).as_text(), text);
        }
    }
}
