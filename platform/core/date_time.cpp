/*
 * Converts between calendar dates, clock times, system time, text and a day count held as a
 * double. The whole part counts days from 1899-12-30 and the fraction is the time of day. Parts
 * are validated, turned into days and milliseconds and combined by join; reading goes back through
 * split, which rounds to the millisecond, so date, time and formatting agree. Parsing and
 * formatting take their default patterns and separators from the shared format settings, while
 * invalid dates and times raise InvalidDate.
 */
#include "platform/core/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/format_settings.h"

namespace korva::core {
namespace {

constexpr long kEpochToUnixDays = 25569;  // 1899-12-30 .. 1970-01-01
constexpr double kMsPerDay = 86400000.0;

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long days_from_civil(long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    y -= m <= 2;
    // Eras are 400 years. The adjustment makes the division round down for negative years, so yoe
    // stays within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves the zero to 1970-01-01. That date has era 4 and doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of days_from_civil, with the same eras and years starting in March.
CalendarDate civil_from_days(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing: doe 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 become January and February, and the year below
    // goes up by one for them.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Whole days and milliseconds of the day; negative values keep the time as a positive
// fraction, as the original does (-1.25 is 29/12/1899 06:00).
void split(double v, long& days, long& ms) {
    double whole = std::trunc(v);
    double frac = std::fabs(v - whole);
    ms = std::lround(frac * kMsPerDay);
    days = static_cast<long>(whole);
    // Rounding can fill the day: 2.9999999999 gives 86400000 ms, which becomes day 3 at 0 ms.
    // Callers can thus rely on an hour below 24.
    if (ms >= 86400000L) {
        ms -= 86400000L;
        days += v < 0 ? -1 : 1;
    }
}

double join(long days, long ms) {
    double f = ms / kMsPerDay;
    // The time moves away from zero on negative days, matching split: day -1 with 21600000 ms
    // gives -1.25.
    return days < 0 ? days - f : days + f;
}

std::string two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool DateTime::is_valid_date(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = kDays[month - 1];
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap) max = 29;
    return day <= max;
}

DateTime DateTime::from_date(int year, int month, int day) {
    if (!is_valid_date(year, month, day)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Data inválida: %02d/%02d/%04d", day, month, year);
        throw InvalidDate(buf);
    }
    // The unix day count is shifted to the 1899 base, so 1970-01-01 becomes 25569.
    return DateTime(static_cast<double>(days_from_civil(year, month, day) + kEpochToUnixDays));
}

DateTime DateTime::from_time(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Hora inválida: %02d:%02d:%02d", hour, minute, second);
        throw InvalidDate(buf);
    }
    // Widened to long before multiplying. 06:00 is 21600000 ms, a quarter of a day, stored as
    // 0.25.
    long ms = ((hour * 60L + minute) * 60L + second) * 1000L + millisecond;
    return DateTime(ms / kMsPerDay);
}

DateTime DateTime::from_parts(int year, int month, int day, int hour, int minute, int second,
                              int millisecond) {
    long days = static_cast<long>(from_date(year, month, day).value());
    // The fraction times the day length may fall just beside a whole number, so it is rounded
    // rather than cut.
    long ms = std::lround(from_time(hour, minute, second, millisecond).value() * kMsPerDay);
    return DateTime(join(days, ms));
}

DateTime DateTime::from_system(std::chrono::system_clock::time_point tp) {
    using namespace std::chrono;
    auto ms_total = duration_cast<milliseconds>(tp.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms_total / 1000);
    std::tm local{};
    // The value holds local time, not UTC. Milliseconds are split off before, as time_t carries
    // seconds, and put back below.
    localtime_r(&secs, &local);
    return from_parts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, static_cast<int>(ms_total % 1000));
}

DateTime DateTime::now() {
    return from_system(std::chrono::system_clock::now());
}
DateTime DateTime::today() {
    return now().date();
}

DateTime DateTime::date() const {
    long d, ms;
    split(days_, d, ms);
    // Uses the day after rounding, so a time within half a millisecond of midnight already belongs
    // to the next date.
    return DateTime(static_cast<double>(d));
}

DateTime DateTime::time() const {
    long d, ms;
    split(days_, d, ms);
    // A positive fraction even for negative values: -1.25 gives 0.25.
    return DateTime(ms / kMsPerDay);
}

CalendarDate DateTime::calendar_date() const {
    long d, ms;
    split(days_, d, ms);
    // Back from the 1899 base to unix days, which civil_from_days expects.
    return civil_from_days(d - kEpochToUnixDays);
}

TimeOfDay DateTime::time_of_day() const {
    long d, ms;
    split(days_, d, ms);
    TimeOfDay t;
    t.hour = static_cast<int>(ms / 3600000L);
    t.minute = static_cast<int>(ms / 60000L % 60);
    t.second = static_cast<int>(ms / 1000L % 60);
    t.millisecond = static_cast<int>(ms % 1000);
    return t;
}

int DateTime::day_of_week() const {
    long d, ms;
    split(days_, d, ms);
    // 1899-12-30 was a Saturday.
    long w = ((d % 7) + 7 + 6) % 7;  // 0 Sunday
    // The result runs from 1 for Sunday to 7 for Saturday. Day 0 gives 6 + 1 = 7, and day 25569
    // leaves 5, then (5 + 13) % 7 = 4, so 5, a Thursday. Adding 7 keeps negative remainders from
    // going below zero.
    return static_cast<int>(w) + 1;
}

std::chrono::system_clock::time_point DateTime::to_system() const {
    CalendarDate c = calendar_date();
    TimeOfDay t = time_of_day();
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // Lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    std::time_t secs = mktime(&local);
    return std::chrono::system_clock::from_time_t(secs) + std::chrono::milliseconds(t.millisecond);
}

// Walks the pattern by runs of one letter, in either case; the run length chooses between plain
// and padded output.
std::string DateTime::format(std::string_view p) const {
    const FormatSettings& fs = format_settings();
    CalendarDate c = calendar_date();
    TimeOfDay t = time_of_day();
    std::string out;
    // Makes the first m run after an hour mean minutes, so "hh:mm" works while "dd/mm" gives the
    // month. The flag stays set until an m run uses it.
    bool after_hour = false;
    size_t i = 0;
    // Counts how often the letter repeats from position i; setting bit 0x20 makes capitals equal
    // to small letters.
    auto run = [&](char ch) {
        size_t n = 0;
        while (i + n < p.size() && (p[i + n] | 0x20) == ch)
            ++n;
        return n;
    };
    while (i < p.size()) {
        char ch = p[i];
        char lc = static_cast<char>(ch | 0x20);
        if (ch == '"' || ch == '\'') {
            size_t end = p.find(ch, i + 1);
            // An unclosed quote takes the rest of the pattern; i then passes the end and the loop
            // stops.
            if (end == std::string_view::npos) end = p.size();
            out.append(p.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (ch == '/') {
            // A slash or colon is a placeholder for the configured separator. To get the character
            // itself, quote it in the pattern.
            out += fs.date_separator;
            ++i;
            continue;
        }
        if (ch == ':') {
            out += fs.time_separator;
            ++i;
            continue;
        }
        // Other characters get length 0 and fall to the default branch.
        size_t n = (lc >= 'a' && lc <= 'z') ? run(lc) : 0;
        switch (n ? lc : '\0') {
            case 'd':
                out += n >= 2 ? two(c.day) : std::to_string(c.day);
                break;
            case 'y':
                // Three or more letters give the whole year, fewer its last two digits: 2024 with
                // "yy" is 24.
                out += n >= 3 ? std::to_string(c.year) : two(c.year % 100);
                break;
            case 'm':
                if (after_hour) {
                    out += n >= 2 ? two(t.minute) : std::to_string(t.minute);
                    after_hour = false;
                } else {
                    out += n >= 2 ? two(c.month) : std::to_string(c.month);
                }
                break;
            case 'h':
                out += n >= 2 ? two(t.hour) : std::to_string(t.hour);
                after_hour = true;
                break;
            case 'n':
                out += n >= 2 ? two(t.minute) : std::to_string(t.minute);
                break;
            case 's':
                out += n >= 2 ? two(t.second) : std::to_string(t.second);
                break;
            case 'z': {
                char buf[8];
                std::snprintf(buf, sizeof buf, n >= 3 ? "%03d" : "%d", t.millisecond);
                out += buf;
                break;
            }
            default:
                out += ch;
                // One character is copied and passed. For a non-letter n was 0, and the loop would
                // never advance without this.
                n = 1;
                break;
        }
        i += n;
    }
    return out;
}

std::string DateTime::to_date_string() const {
    return format(format_settings().short_date_format);
}
std::string DateTime::to_time_string() const {
    return format(format_settings().long_time_format);
}

std::string DateTime::to_date_time_string() const {
    std::string s = to_date_string();
    // Midnight is left out, so a plain date shows no time.
    if (time().value() != 0.0) {
        s += ' ';
        s += to_time_string();
    }
    return s;
}

std::string DateTime::to_iso() const {
    // Minutes are written nn, since m is the month unless it follows an hour.
    return format("yyyy-mm-dd hh:nn:ss");
}

namespace {

[[noreturn]] void bad_date(std::string_view text) {
    throw InvalidDate("'" + std::string(text) + "' não é uma data válida");
}

// Reads the numbers of a text, in order; separators are anything that is not a digit.
bool numbers(std::string_view s, int* out, size_t want, size_t& got, size_t& end) {
    got = 0;
    size_t i = 0;
    while (i < s.size() && got < want) {
        if (!is_digit(s[i])) {
            // Text must start with a digit. A space ends the date part, so the time after it is
            // left for the caller.
            if (got == 0 || s[i] == ' ') break;
            ++i;
            continue;
        }
        long v = 0;
        size_t digits = 0;
        while (i < s.size() && is_digit(s[i])) {
            v = v * 10 + (s[i] - '0');
            // Nine digits fit an int; a longer number fails instead of overflowing.
            if (++digits > 9) return false;
            ++i;
        }
        out[got++] = static_cast<int>(v);
        if (i < s.size() && s[i] == ' ') break;
    }
    // Tells the caller where the unread rest begins.
    end = i;
    return true;
}

}  // namespace

DateTime DateTime::parse(std::string_view text) {
    return parse(text, format_settings().short_date_format);
}

DateTime DateTime::parse(std::string_view text, std::string_view pattern) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty()) bad_date(text);
    // Order of day, month and year from the pattern.
    char order[3];
    // Collects the letters in order of appearance, a repeated letter counting once: "dd/mm/yyyy"
    // gives d, m, y.
    size_t k = 0;
    for (char ch : pattern) {
        char lc = static_cast<char>(ch | 0x20);
        if ((lc == 'd' || lc == 'm' || lc == 'y') && (k == 0 || order[k - 1] != lc) && k < 3)
            order[k++] = lc;
    }
    // A pattern without three such groups falls back to day, month, year.
    if (k != 3) {
        order[0] = 'd';
        order[1] = 'm';
        order[2] = 'y';
    }
    int n[3];
    size_t got, end;
    // Day and month are the least accepted.
    if (!numbers(s, n, 3, got, end) || got < 2) bad_date(text);
    int day = 0, month = 0, year = CalendarDate{}.year;
    bool year_given = got == 3;
    if (!year_given) year = today().year();
    for (size_t j = 0, v = 0; j < 3; ++j) {
        // Skips the year's place without using up a number: "03/05" under "yyyy/mm/dd" is month 3,
        // day 5.
        if (order[j] == 'y' && !year_given) continue;
        int x = n[v++];
        if (order[j] == 'd')
            day = x;
        else if (order[j] == 'm')
            month = x;
        else
            year = x;
    }
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    if (year_given && year < 100) year += year < 50 ? 2000 : 1900;
    if (!is_valid_date(year, month, day)) bad_date(text);
    DateTime d = from_date(year, month, day);
    std::string_view rest = s.substr(end);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty()) return d;
    // Hour, minute, second and millisecond; those not given stay 0.
    int t[4] = {0, 0, 0, 0};
    size_t tg = 0;
    size_t i = 0;
    while (i < rest.size() && tg < 4) {
        if (!is_digit(rest[i])) {
            if (rest[i] != ':' && rest[i] != '.' && rest[i] != ',') bad_date(text);
            ++i;
            continue;
        }
        long v = 0;
        size_t digits = 0;
        while (i < rest.size() && is_digit(rest[i])) {
            v = v * 10 + (rest[i] - '0');
            // Three digits are enough for the longest field, the milliseconds; the ranges are
            // checked after the loop.
            if (++digits > 3) bad_date(text);
            ++i;
        }
        t[tg++] = static_cast<int>(v);
    }
    // Hour and minute are both required. Text left after a fourth number also fails, as the loop
    // stops there.
    if (i != rest.size() || tg < 2) bad_date(text);
    if (t[0] > 23 || t[1] > 59 || t[2] > 59 || t[3] > 999) bad_date(text);
    return from_parts(year, month, day, t[0], t[1], t[2], t[3]);
}

// Takes a fixed year-month-day order whatever the format settings say, with a space or a T before
// the time.
DateTime DateTime::parse_iso(std::string_view text) {
    int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
    std::string s(text);
    char tail[16] = {0};
    int n =
        std::sscanf(s.c_str(), "%4d-%2d-%2d%*[ T]%2d:%2d:%2d.%3d", &y, &mo, &d, &h, &mi, &se, &ms);
    (void)tail;
    // sscanf counts the fields it filled, the skipped separator not among them. A date alone gives
    // 3 and leaves the time at midnight.
    if (n < 3 || !is_valid_date(y, mo, d)) bad_date(text);
    if (h > 23 || mi > 59 || se > 59) bad_date(text);
    return from_parts(y, mo, d, h, mi, se, ms);
}

}  // namespace korva::core
