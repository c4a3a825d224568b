/*
 * Checks DateTime, a double that counts days from 30/12/1899 and keeps the time of day as its
 * fraction. Values are built from calendar parts, text or the system clock's type, then read back
 * as numbers, parts or formatted text. Text goes through the shared format_settings(), whose short
 * date pattern one test sets and leaves set. Impossible dates and times raise InvalidDate instead
 * of rolling over to a neighbouring day.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

#include "platform/core/format_settings.h"

using korva::core::DateTime;
using korva::core::InvalidDate;

TEST(DateTime, EpochAndKnownDays) {
    struct Case {
        int y, m, d;
        double days;
    } cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},      {1899, 12, 29, -1},
        {2000, 1, 1, 36526}, {1997, 10, 7, 35710}, {2025, 2, 22, 45710}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        DateTime d = DateTime::from_date(c.y, c.m, c.d);
        EXPECT_DOUBLE_EQ(d.value(), c.days) << c.y << "-" << c.m << "-" << c.d;
        auto back = d.calendar_date();
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
}

TEST(DateTime, FractionIsTheTimeOfDay) {
    DateTime d = DateTime::from_parts(2024, 2, 29, 18, 0, 0);
    // Taking away the whole day leaves 18 / 24 = 0.75.
    EXPECT_DOUBLE_EQ(d.value() - d.date().value(), 0.75);
    DateTime noon = DateTime(36526.5);
    EXPECT_EQ(noon.time_of_day().hour, 12);
    EXPECT_EQ(noon.to_iso(), "2000-01-01 12:00:00");
    // Before the epoch the time is still the positive fraction: -1.25 is 29/12/1899 06:00.
    DateTime before(-1.25);
    // The day is cut toward zero, giving -1, and 0.25 gives six hours. Flooring would give day -2
    // at 18:00.
    EXPECT_EQ(before.to_iso(), "1899-12-29 06:00:00");
    // Three hours are 0.125 of a day.
    EXPECT_DOUBLE_EQ(DateTime::from_time(3, 0, 0).value(), 0.125);
    // A millisecond is about 1.2e-8 of a day, so the conversion back must round: cutting a
    // fraction that lies a hair low would give 998.
    EXPECT_EQ(DateTime::from_parts(2024, 1, 1, 23, 59, 59, 999).time_of_day().millisecond, 999);
}

TEST(DateTime, ShortDateRoundTrip) {
    korva::core::format_settings().short_date_format = "dd/mm/yyyy";
    const char* texts[] = {"01/01/2000", "29/02/2024", "31/12/1899", "15/08/2026"};
    for (const char* t : texts)
        EXPECT_EQ(DateTime::parse(t).to_date_string(), t);
    // A two-digit year 26 is taken as 2026, and the output pads day and month to two digits.
    EXPECT_EQ(DateTime::parse("5/3/26").to_date_string(), "05/03/2026");
    EXPECT_EQ(DateTime::parse("05/03/2026 14:30:05").to_iso(), "2026-03-05 14:30:05");
    EXPECT_EQ(DateTime::from_parts(2026, 3, 5, 14, 30, 5).to_date_time_string(),
              "05/03/2026 14:30:05");
    EXPECT_EQ(DateTime::from_date(2026, 3, 5).format("yyyymmdd hh:nn"), "20260305 00:00");
    // "mm" is the month after "dd" but the minutes after "hh", so the same letters give 03 and
    // then 08.
    EXPECT_EQ(DateTime::from_parts(2026, 3, 5, 7, 8, 9).format("dd/mm/yy hh:mm:ss"),
              "05/03/26 07:08:09");
}

TEST(DateTime, InvalidDatesAreRefused) {
    EXPECT_THROW(DateTime::from_date(2023, 2, 29), InvalidDate);
    EXPECT_THROW(DateTime::from_date(2024, 13, 1), InvalidDate);
    EXPECT_THROW(DateTime::from_date(0, 1, 1), InvalidDate);
    EXPECT_THROW(DateTime::from_time(24, 0, 0), InvalidDate);
    const char* bad[] = {"", "31/04/2024", "abc", "12/2024x", "01/01/2024 25:00", "1/2/3/4/5"};
    for (const char* t : bad)
        EXPECT_THROW(DateTime::parse(t), InvalidDate) << t;
    try {
        DateTime::parse("30/02/2024");
        FAIL();
    } catch (const InvalidDate& e) {
        // The message must quote the refused text, so that whoever reads it can tell which input
        // was wrong.
        EXPECT_NE(std::string(e.what()).find("30/02/2024"), std::string::npos);
    }
}

TEST(DateTime, ArithmeticAndSystemClock) {
    DateTime a = DateTime::from_date(2026, 12, 31);
    EXPECT_EQ((a + 1).to_iso(), "2027-01-01 00:00:00");
    EXPECT_DOUBLE_EQ(DateTime::from_date(2027, 1, 1) - a, 1.0);
    // Days are numbered from Sunday as 1, which makes Thursday 5.
    EXPECT_EQ(a.day_of_week(), 5);  // a Thursday
    DateTime t = DateTime::from_parts(2026, 6, 1, 10, 20, 30);
    EXPECT_EQ(DateTime::from_system(t.to_system()).to_iso(), t.to_iso());
}
