// The wall clock: dates written and read back, a set start running on with game time across
// midnight, a month's end, a leap day and a new year.

#include "engine/time/Clock.h"
#include "engine/time/LocalDateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LocalDateTime;

// Checks the local date-time type and the clock built on it. Two tables drive the parameterised
// suites: one feeds texts to Parse and compares the result or the error, the other sets a wall
// start, pushes frames through the clock and compares the printed time. Separate tests cover
// conversion to seconds and a clock with no start set. Each test makes its own clock, so no state
// passes between them.
struct ParseCase {
    const char* text;
    const char* error;  // null: valid
};

class LocalDateTimeParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LocalDateTimeParseTest, ReadsOneFormAndSaysWhatIsWrongWithAnyOther) {
    const ParseCase& c = GetParam();
    auto parsed = LocalDateTime::Parse(c.text);
    if (!c.error) {
        ASSERT_TRUE(parsed) << parsed.Error();
        // Index 10 is the separator between date and time. A space is accepted there but printed
        // as T, so "2028-02-29 00:00:00" comes back as "2028-02-29T00:00:00".
        EXPECT_EQ(parsed.Value().ToString(), std::string(c.text).replace(10, 1, "T"));
        return;
    }
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.Error().find(c.error), std::string::npos) << parsed.Error();
    // The message must also quote the rejected text.
    EXPECT_NE(parsed.Error().find(c.text), std::string::npos) << parsed.Error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalDateTimeParseTest,
    ::testing::Values(ParseCase{"2027-01-02T23:59:50", nullptr}, ParseCase{"2028-02-29 00:00:00", nullptr},
                      ParseCase{"1970-01-01T00:00:00", nullptr}, ParseCase{"9999-12-31T23:59:59", nullptr},
                      ParseCase{"2027-02-29T00:00:00", "no such day in that month"},
                      ParseCase{"2027-13-01T00:00:00", "the month is not from 1 to 12"},
                      ParseCase{"1969-12-31T23:59:59", "the year is not from 1970 to 9999"},
                      ParseCase{"2027-01-02T24:00:00", "no such time of day"},
                      ParseCase{"2027-01-02", "wrong length"}, ParseCase{"2027/01/02T10:00:00", "separators"},
                      ParseCase{"2027-0a-02T10:00:00", "not all digits"}));

TEST(LocalDateTimeTest, SecondsRoundTripAcrossLeapDaysAndCentury) {
    // 2000 is a leap year and 2100 is not, so both century rules are crossed.
    for (const char* text : {"1970-01-01T00:00:00", "2000-02-29T12:34:56", "2100-03-01T00:00:00", "2027-12-31T23:59:59"}) {
        const LocalDateTime t = LocalDateTime::Parse(text).Value();
        EXPECT_EQ(LocalDateTime::FromSeconds(t.ToSeconds()), t) << text;
    }
    // Pins the epoch and the unit, since a round trip would also pass if both directions were off
    // by the same amount.
    EXPECT_EQ(LocalDateTime::Parse("1970-01-02T00:00:00").Value().ToSeconds(), 86400);
}

struct RunCase {
    const char* start;
    double seconds;
    const char* expected;
};

class WallClockRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(WallClockRunTest, ASetStartRunsOnWithGameTime) {
    const RunCase& c = GetParam();
    engine::Clock clock;
    clock.BeginFrame(5.0);  // game time already passed before the start is set counts for nothing
    clock.SetWallStart(LocalDateTime::Parse(c.start).Value());
    EXPECT_EQ(clock.LocalNow().ToString(), c.start);
    // Adding 0.5 before the cast rounds to the nearest frame. Without it, a quotient just under a
    // whole number would lose a frame and could miss the expected second.
    const int frames = static_cast<int>(c.seconds / engine::Clock::kFrameTime + 0.5);
    for (int i = 0; i < frames; ++i) clock.BeginFrame(engine::Clock::kFrameTime);
    EXPECT_EQ(clock.LocalNow().ToString(), c.expected);
}

// The 9.5 second case reaches 23:59:59.5 and expects 23:59:59, so part seconds are cut off, not
// rounded up.
INSTANTIATE_TEST_SUITE_P(Cases, WallClockRunTest,
                         ::testing::Values(RunCase{"2027-01-02T23:59:50", 10.0, "2027-01-03T00:00:00"},
                                           RunCase{"2027-01-02T23:59:50", 9.5, "2027-01-02T23:59:59"},
                                           RunCase{"2027-12-31T23:59:55", 6.0, "2028-01-01T00:00:01"},
                                           RunCase{"2028-02-28T23:59:59", 1.0, "2028-02-29T00:00:00"},
                                           RunCase{"2027-02-28T23:59:59", 1.0, "2027-03-01T00:00:00"}));

TEST(WallClockTest, WithoutASetStartItIsTheDevicesClock) {
    engine::Clock clock;
    EXPECT_FALSE(clock.WallStart().has_value());
    // Read before LocalNow so that it is a lower bound. The 2 second allowance covers a second
    // ticking over between the two reads.
    const LocalDateTime before = engine::Clock::SystemLocalNow();
    const LocalDateTime now = clock.LocalNow();
    EXPECT_LE(before.ToSeconds(), now.ToSeconds());
    EXPECT_LE(now.ToSeconds() - before.ToSeconds(), 2);
}

}  // namespace
