/*
 * Converts between calendar fields, a count of seconds and the saved text. The arithmetic goes
 * through a day number relative to 1 January 1970, which the two civil-date helpers compute in
 * each direction, so differences between dates need no month or leap-year handling by the caller.
 * Only Now reads the device clock and its time zone; Parse is the one place here that checks field
 * ranges.
 */
#include "game/persistence/DateTime.h"

#include <cstdio>
#include <ctime>

namespace game::persistence {
namespace {

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, as it indexes the table directly.
int DaysIn(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so a leap day falls at its very end. 1 January 1970 becomes
    // year 1969, day 306, and the final subtraction brings it to 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: it finds the 400-year era, the year within it, then the day of a
// year that starts in March.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 9 is December and 10 is January, which belongs to the
    // next calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Reads exactly `n` digits.
bool Digits(std::string_view t, size_t at, size_t n, int& out) {
    if (at + n > t.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}

}  // namespace

DateTime DateTime::Now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime DateTime::Today() { return Now().Date(); }

int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t s) {
    // Rounds down for negative values too, which keeps the remainder between 0 and 86399. For s =
    // -1 the day is -1 and the rest 86399, giving 31 December 1969 23:59:59.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rest = s - days * 86400;
    DateTime d;
    CivilFromDays(days, d.year, d.month, d.day);
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    return d;
}

std::string DateTime::ToText() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view t) {
    // MM/dd/yyyy HH:mm:ss
    if (t.size() != 19 || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    DateTime d;
    if (!Digits(t, 0, 2, d.month) || !Digits(t, 3, 2, d.day) || !Digits(t, 6, 4, d.year) || !Digits(t, 11, 2, d.hour) ||
        !Digits(t, 14, 2, d.minute) || !Digits(t, 17, 2, d.second))
        return std::nullopt;
    // The month is tested before DaysIn uses it. Digits accepts no sign, so the time fields need
    // only an upper limit.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

}  // namespace game::persistence
