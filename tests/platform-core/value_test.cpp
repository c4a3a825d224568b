/*
 * Checks which conversions a Value allows between text, numbers, booleans, dates and blobs. One
 * that makes no sense throws ConversionError rather than giving zero or a default. Text with a
 * decimal comma and day-first dates relies on the format settings in force, which no test here
 * changes.
 */
#include "platform/core/value.h"

#include <gtest/gtest.h>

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
    // Both comma and point are read as the decimal sign, but as_text writes the comma.
    EXPECT_DOUBLE_EQ(Value("2.5").as_float(), 2.5);
    // The number is rounded; cutting it would give 2.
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
    // Empty text and null are refused as numbers, not read as 0.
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
    // Plain text has a point, no exponent and no trailing zeros. The sum 0.1 + 0.2 is stored as
    // about 0.30000000000000004, so the digits must be rounded to give "0.3".
    struct Case {
        double v;
        const char* text;
    } cases[] = {{5, "5"},
                 {2.5, "2.5"},
                 {-0.125, "-0.125"},
                 {0, "0"},
                 {1e20, "100000000000000000000"},
                 {0.1 + 0.2, "0.3"},
                 {123456.789, "123456.789"}};
    for (const auto& c : cases)
        EXPECT_EQ(korva::core::plain_number(c.v), c.text);
}
