#pragma once
// A local wall-clock date and time to the second, and the one text form saved dates use:
// "MM/dd/yyyy HH:mm:ss" (month, day, four-digit year, 24-hour time), whatever the device's
// language or region, so a saved date always reads back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::persistence {

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    static DateTime Now();    // the device's local time
    static DateTime Today();  // local midnight of the current day

    // Seconds since 1 January 1970 00:00:00 of the same clock (no time zone is applied), for
    // differences between two dates.
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t s);
    DateTime Date() const { return DateTime{year, month, day, 0, 0, 0}; }

    std::string ToText() const;
    // nullopt unless the text is exactly the saved form of a real date.
    static std::optional<DateTime> Parse(std::string_view text);

    bool operator==(const DateTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second;
    }
    bool operator!=(const DateTime& o) const { return !(*this == o); }
};

}  // namespace game::persistence
