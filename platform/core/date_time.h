#pragma once
// Dates as the original kept them: days since 1899-12-30 as a double, the time of day as the
// fraction.
#include <chrono>
#include <compare>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace korva::core {

class InvalidDate : public ConversionError {
public:
    using ConversionError::ConversionError;
};

struct CalendarDate {
    int year = 1899, month = 12, day = 30;
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    // Refuse dates that do not exist (31/02, month 13, year 0) with InvalidDate.
    static DateTime from_date(int year, int month, int day);
    static DateTime from_parts(int year, int month, int day, int hour, int minute, int second,
                               int millisecond = 0);
    static DateTime from_time(int hour, int minute, int second, int millisecond = 0);
    static DateTime from_system(std::chrono::system_clock::time_point tp);  // local time
    static DateTime now();
    static DateTime today();
    static bool is_valid_date(int year, int month, int day);

    constexpr double value() const { return days_; }
    DateTime date() const;  // midnight of the same day
    DateTime time() const;  // the time of day alone
    CalendarDate calendar_date() const;
    TimeOfDay time_of_day() const;
    int year() const { return calendar_date().year; }
    int month() const { return calendar_date().month; }
    int day() const { return calendar_date().day; }
    int day_of_week() const;  // 1 Sunday .. 7 Saturday, as the original
    std::chrono::system_clock::time_point to_system() const;  // local time

    // Patterns use d dd m mm yy yyyy h hh n nn s ss z zzz (m after h is minutes) and
    // quoted literals; '/' and ':' stand for the configured separators.
    std::string format(std::string_view pattern) const;
    std::string to_date_string() const;       // short date format
    std::string to_time_string() const;       // long time format
    std::string to_date_time_string() const;  // date, then time unless midnight
    // Parses by the short date format (day, month and year order), optional time after a
    // blank. Raises InvalidDate with the text on failure.
    static DateTime parse(std::string_view text);
    static DateTime parse(std::string_view text, std::string_view date_pattern);
    // ISO forms "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS[.fff]".
    static DateTime parse_iso(std::string_view text);
    std::string to_iso() const;  // "YYYY-MM-DD HH:MM:SS"

    DateTime operator+(double days) const { return DateTime(days_ + days); }
    DateTime operator-(double days) const { return DateTime(days_ - days); }
    double operator-(DateTime other) const { return days_ - other.days_; }
    auto operator<=>(const DateTime&) const = default;

private:
    double days_ = 0.0;
};

}  // namespace korva::core
