// The player's allowances through the real slingfall binary: the long aiming line (free first,
// then by video, counted only on the HUD, ended by the next level change, resumed after a
// restart) and the daily diamond videos on a wall clock set by --now or the host's "now",
// across midnight and a new year, and in a recording's start.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

class AllowanceScenarioTest : public testing_support::ScenarioTest {
protected:
    // A player past the tutorial (it introduces the aim-line button at 0-3; see TutorialScenarioTest).
    testing_support::ProcessResult Run(const std::string& args) { return RunGame("--prefs-set keyGuideStep=int:3 " + args); }
    // The trace's line of `frame` (frames count from 1).
    static const nlohmann::json& At(const std::vector<nlohmann::json>& trace, int frame) {
        return trace.at(static_cast<std::size_t>(frame - 1));
    }
    static int Stored(const testing_support::ProcessResult& r, const char* key) {
        return nlohmann::json::parse(r.out).at(key).at("value").get<int>();
    }
};

// A press at the menu starts play.
constexpr const char* kStart =
    "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
    "{\"frame\": 6, \"pointer\": \"up\"}\n";

TEST_F(AllowanceScenarioTest, TheLongLineIsFreeFirstThenAVideoAndEndsAtTheNextLevelChange) {
    const std::string host = Write("host.json", R"({"reward_video_seconds": 0})");
    const std::string script = Write("s.jsonl", std::string(kStart) +
                                                    "{\"frame\": 30, \"click\": \"GameUI/Btn_Line\"}\n"
                                                    // An aim away from the camera, then back: no shot.
                                                    "{\"frame\": 40, \"pointer\": \"down\", \"x\": 540, \"y\": 1300}\n"
                                                    "{\"frame\": 41, \"pointer\": \"move\", \"x\": 700, \"y\": 1700}\n"
                                                    "{\"frame\": 46, \"pointer\": \"move\", \"x\": 540, \"y\": 1300}\n"
                                                    "{\"frame\": 47, \"pointer\": \"up\"}\n"
                                                    "{\"frame\": 1850, \"click\": \"GameUI/Btn_Skip\"}\n"
                                                    "{\"frame\": 2000, \"click\": \"GameUI/Btn_Line\"}\n");
    auto r = Run("--frames 2010 --script " + script + " --host-config " + host + " --trace " + Path("t.jsonl") +
                 " --host-log " + Path("host.jsonl") + " --prefs-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = ReadJsonLines(Path("t.jsonl"));
    ASSERT_EQ(trace.size(), 2010u);
    EXPECT_EQ(At(trace, 29)["line"]["newUse"], true);
    EXPECT_EQ(At(trace, 29)["hud"]["lineNew"], true);
    EXPECT_EQ(At(trace, 29)["line"]["long"], false);
    // Free: on at once (the click's tap ends in the next frame), the first second gone, the
    // mark gone, the countdown on the button.
    const auto& granted = At(trace, 31);
    EXPECT_EQ(granted["line"]["on"], true);
    EXPECT_EQ(granted["line"]["seconds"], 29);
    EXPECT_EQ(granted["line"]["newUse"], false);
    EXPECT_EQ(granted["hud"]["lineNew"], false);
    EXPECT_EQ(granted["hud"]["lineTimer"], "29");
    EXPECT_EQ(granted["line"]["long"], true);
    // The long line bounces off the level's wall: more than one segment.
    EXPECT_GE(At(trace, 45)["line"]["segments"].get<int>(), 2) << At(trace, 45).dump();
    EXPECT_EQ(At(trace, 45)["aim"]["touch"], true);
    // Out of seconds in mid-level: still granted, showing 0.
    const auto& spent = At(trace, 1849);
    EXPECT_EQ(spent["state"], "Playing");
    EXPECT_EQ(spent["level"], "0-1");
    EXPECT_EQ(spent["line"]["seconds"], 0);
    EXPECT_EQ(spent["line"]["on"], true);
    EXPECT_EQ(spent["hud"]["lineTimer"], "0");
    // The skip changes the level: the grant ends, the short line is back.
    const auto& ended = At(trace, 1990);
    EXPECT_EQ(ended["level"], "0-2");
    EXPECT_EQ(ended["line"]["on"], false);
    EXPECT_EQ(ended["line"]["long"], false);
    EXPECT_TRUE(ended["hud"]["lineTimer"].is_null());
    // The second use asks for a "superAim" video; watched, the line comes back.
    EXPECT_EQ(At(trace, 2008)["line"]["on"], true);
    EXPECT_EQ(At(trace, 2008)["line"]["long"], true);
    int superAimVideos = 0, firstVideoFrame = 0;
    for (const auto& l : ReadJsonLines(Path("host.jsonl")))
        if (l.value("call", "") == "showRewardVideoAD" && l["args"][0] == "superAim") {
            if (++superAimVideos == 1) firstVideoFrame = l["frame"].get<int>();
        }
    EXPECT_EQ(superAimVideos, 1);
    EXPECT_GE(firstVideoFrame, 2000);
    EXPECT_EQ(Stored(r, "key_LineStateManagerNewUser"), 1);
}

TEST_F(AllowanceScenarioTest, SecondsRunOnlyWhileTheHudIsOpenAndARestartResumesTheRemainder) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 300, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                     "{\"frame\": 301, \"pointer\": \"up\"}\n");
    auto first = Run("--frames 600 --script " + script + " --trace " + Path("t1.jsonl") +
                     " --prefs-set key_LineStateManagerNewUser=int:1 --prefs-set key_LineStateRemainTimer=int:12 "
                     "--prefs-dump");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto t1 = ReadJsonLines(Path("t1.jsonl"));
    ASSERT_EQ(t1.size(), 600u);
    EXPECT_EQ(At(t1, 1)["line"], (nlohmann::json{{"on", true}, {"seconds", 12}, {"newUse", false}, {"long", true}, {"segments", 0}}));
    // Five seconds in the menu count for nothing.
    EXPECT_EQ(At(t1, 299)["line"]["seconds"], 12);
    // Five seconds of play count one a second.
    const int left = At(t1, 600)["line"]["seconds"].get<int>();
    EXPECT_GE(left, 6);
    EXPECT_LE(left, 8);
    EXPECT_EQ(Stored(first, "key_LineStateRemainTimer"), left);

    auto second = Run("--frames 5 --trace " + Path("t2.jsonl"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto t2 = ReadJsonLines(Path("t2.jsonl"));
    EXPECT_EQ(At(t2, 1)["line"]["on"], true);
    EXPECT_EQ(At(t2, 1)["line"]["seconds"], left);
    EXPECT_EQ(At(t2, 1)["line"]["long"], true);
}

TEST_F(AllowanceScenarioTest, TheDailyCountHoldsPastMidnightAndANewDayOrYearStartsItAgain) {
    const std::string prefs = " --prefs-set _key_coinADDate=int:20271231 --prefs-set _key_seeCoinADCount=int:10";
    // Ten seconds before the new year, all ten videos watched; the run goes on past midnight.
    auto evening = Run("--now 2027-12-31T23:59:50 --frames 1200 --trace " + Path("t1.jsonl") + prefs + " --prefs-dump");
    ASSERT_EQ(evening.exitCode, 0) << evening.err;
    const auto t1 = ReadJsonLines(Path("t1.jsonl"));
    EXPECT_EQ(At(t1, 1)["coinAds"], (nlohmann::json{{"count", 10}, {"cooldown", 0}, {"canSee", false}}));
    EXPECT_EQ(At(t1, 1200)["coinAds"]["count"], 10);  // decided at start-up only
    EXPECT_EQ(Stored(evening, "_key_coinADDate"), 20271231);

    // Started again after midnight: a new day.
    auto morning = Run("--now 2028-01-01T00:00:05 --frames 2 --trace " + Path("t2.jsonl") + " --prefs-dump");
    ASSERT_EQ(morning.exitCode, 0) << morning.err;
    EXPECT_EQ(At(ReadJsonLines(Path("t2.jsonl")), 1)["coinAds"]["count"], 0);
    EXPECT_EQ(Stored(morning, "_key_coinADDate"), 20280101);

    // The same day and month a year later, set by the host's "now": a new day too.
    const std::string host = Write("host.json", R"({"now": "2028-12-31T12:00:00"})");
    auto nextYear = Run("--host-config " + host + " --frames 2 --trace " + Path("t3.jsonl") + prefs + " --prefs-dump");
    ASSERT_EQ(nextYear.exitCode, 0) << nextYear.err;
    EXPECT_EQ(At(ReadJsonLines(Path("t3.jsonl")), 1)["coinAds"]["count"], 0);
    EXPECT_EQ(Stored(nextYear, "_key_coinADDate"), 20281231);
}

TEST_F(AllowanceScenarioTest, ARecordingKeepsItsClockAndItsReplayRunsOnIt) {
    auto recorded = Run("--now 2027-12-31T23:59:55 --frames 120 --record " + Path("rec.jsonl") +
                        " --prefs-set _key_coinADDate=int:20271231 --prefs-set _key_seeCoinADCount=int:4");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    auto lines = ReadJsonLines(Path("rec.jsonl"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["clock"], "2027-12-31T23:59:55");

    auto replayed = RunSlingfall("--headless --replay " + Path("rec.jsonl") + " --trace " + Path("t.jsonl"),
                                 dir.Path().string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(At(ReadJsonLines(Path("t.jsonl")), 1)["coinAds"]["count"], 4);

    // A recording made before the clock was kept still replays (on the device's clock).
    lines[0].erase("clock");
    std::string text;
    for (const auto& l : lines) text += l.dump() + "\n";
    const std::string old = Write("old.jsonl", text);
    auto oldReplay = RunSlingfall("--headless --replay " + old, dir.Path().string());
    EXPECT_EQ(oldReplay.exitCode, 0) << oldReplay.err;
}

TEST_F(AllowanceScenarioTest, ABadClockIsRefusedBeforeAnythingRuns) {
    struct Case {
        std::string args;
        int exitCode;
        const char* message;
    };
    const std::string badHost = Write("bad.json", R"({"now": "2027-01-02"})");
    const std::string rec = Write("r.jsonl", "{\"recording\": 1, \"seed\": 1, \"screen\": [1080, 1920], \"clock\": \"soon\"}\n");
    const Case cases[] = {
        {"--now 2027-02-30T00:00:00 --frames 1", 2, "--now: \"2027-02-30T00:00:00\": no such day in that month"},
        {"--now tomorrow --frames 1", 2, "--now: \"tomorrow\""},
        {"--now 2027-01-02T00:00:00 --replay " + rec, 2, "--now cannot go with --replay"},
        {"--host-config " + badHost + " --frames 1", 1, "/now: \"2027-01-02\": wrong length"},
        {"--replay " + rec, 1, "\"clock\": \"soon\""},
    };
    for (const Case& c : cases) {
        auto r = RunSlingfall("--headless " + c.args, dir.Path().string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
}

}  // namespace
