#pragma once
// LocalDateTime: a date and time of day on the device's own calendar (no time zone), to the
// second. It is what the wall clock hands out and what a host or the command line sets it to,
// written "2027-01-02T23:59:50".
//
// Years 1970 to 9999. Seconds count from 1970-01-01T00:00:00 of the same calendar (local
// seconds), so two moments subtract to the seconds between them on that device's calendar.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
    static constexpr int kMinYear = 1970;
    static constexpr int kMaxYear = 9999;

    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // "YYYY-MM-DDTHH:MM:SS" exactly (a space may stand for the "T"); the error says what was
    // expected and quotes `text`.
    static Result<LocalDateTime> Parse(std::string_view text);
    // Local seconds, clamped to the years above.
    static LocalDateTime FromSeconds(std::int64_t localSeconds);
    std::int64_t ToSeconds() const;
    // Days from 1970-01-01 of this date.
    std::int64_t DayNumber() const;
    std::string ToString() const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // Whether every field lies in its range (the day within its month).
    bool IsValid() const;

    bool operator==(const LocalDateTime&) const = default;
};

}  // namespace engine
