/*
 * Converts a calendar date and time to a single count of local seconds and back, and to and from
 * fixed-width text. Two helpers do the calendar arithmetic on whole days, and the time of day is
 * added or split off around them. Counting back to fields clamps first, so the result stays within
 * the supported years. Parsing checks the shape of the text before any number, then the ranges
 * from year down to time of day.
 */
#include "engine/time/LocalDateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the counted year.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted by 399 to round down to its
    // 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from March 1. For 1970-01-01 the year is 1969, doy is 306 and doe 135080;
    // with era 4 that gives 584388 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse (civil_from_days).
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far in the era, so that dividing by 365 gives the right
    // year even on its last day.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

bool LocalDateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int LocalDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 keeps the table index in range and makes every day invalid for a bad month.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool LocalDateTime::IsValid() const {
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

std::int64_t LocalDateTime::DayNumber() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::int64_t LocalDateTime::ToSeconds() const {
    return DayNumber() * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromSeconds(std::int64_t s) {
    static const std::int64_t kMin = LocalDateTime{}.ToSeconds();
    static const std::int64_t kMax = LocalDateTime{kMaxYear, 12, 31, 23, 59, 59}.ToSeconds();
    // With the lower bound at 0, the divisions below never meet a negative value.
    s = std::clamp(s, kMin, kMax);
    LocalDateTime t;
    const std::int64_t days = s / kSecondsPerDay;  // s >= 0 here
    std::int64_t rest = s - days * kSecondsPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    rest -= t.hour * 3600;
    t.minute = static_cast<int>(rest / 60);
    t.second = static_cast<int>(rest - t.minute * 60);
    return t;
}

std::string LocalDateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

Result<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    using R = Result<LocalDateTime>;
    const auto fail = [&](std::string_view why) {
        return R::Fail(fmt::format("\"{}\": {} (expected a date and time like 2027-01-02T23:59:50)", text, why));
    };
    // YYYY-MM-DDTHH:MM:SS: 19 characters, separators at fixed places.
    if (text.size() != 19) return fail("wrong length");
    // Reads exactly `digits` characters and takes no sign or space. The length check above keeps
    // the index inside the text.
    const auto number = [&](std::size_t at, std::size_t digits, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    LocalDateTime t;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
        return fail("the separators are not -, -, T, :, :");
    if (!number(0, 4, t.year) || !number(5, 2, t.month) || !number(8, 2, t.day) || !number(11, 2, t.hour) ||
        !number(14, 2, t.minute) || !number(17, 2, t.second))
        return fail("a field is not all digits");
    if (t.year < kMinYear || t.year > kMaxYear) return fail(fmt::format("the year is not from {} to {}", kMinYear, kMaxYear));
    if (t.month < 1 || t.month > 12) return fail("the month is not from 1 to 12");
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return fail("no such day in that month");
    // Only upper limits are needed, since digits alone cannot give a negative number.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return fail("no such time of day");
    return t;
}

}  // namespace engine
