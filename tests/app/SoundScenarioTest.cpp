// Sound, music, vibration, the settings and the rating prompt through the real start-up of the
// game, read from the trace ("sound", "vibrate", "settings", "screens") and the host log (the
// plugins' calls).

#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::ReadJsonLines;

const std::string kShortTracks = std::string(SLINGFALL_SOURCE_DIR) + "/tests/fixtures/audio";

struct Start {
    int frame;
    std::string name;
};

class SoundScenarioTest : public testing_support::ScenarioTest {
protected:
    std::vector<nlohmann::json> Trace(const std::string& file = "trace.jsonl") { return ReadJsonLines(Path(file)); }
    // The effects (or the music, when `music`) started, frame by frame.
    static std::vector<Start> Started(const std::vector<nlohmann::json>& trace, bool music) {
        std::vector<Start> out;
        for (const auto& line : trace)
            for (const auto& s : line["sound"]["started"])
                if (s.contains(music ? "music" : "effect") && s["outcome"] == "played")
                    out.push_back({line["frame"].get<int>(), s[music ? "music" : "effect"].get<std::string>()});
        return out;
    }
    // Frames of the host log's plugin calls of `method`.
    std::vector<int> PluginFrames(const std::string& method, const std::string& file = "host.jsonl") {
        std::vector<int> out;
        for (const auto& l : ReadJsonLines(Path(file)))
            if (l.contains("plugin") && l["call"] == method) out.push_back(l["frame"].get<int>());
        return out;
    }
};

// The priority each effect goes out with, by the sound board's table.
int PriorityOf(const std::string& effect) {
    if (effect.rfind("target_", 0) == 0 || effect == "diamond") return 1;
    if (effect == "wall_normal" || effect == "wall_bounce" || effect == "bomb") return 2;
    return 3;  // key, box, level_complete
}

// The solver plays: every knock, wall, bomb and pickup is heard with its priority, the knocks
// and the diamonds never in two consecutive frames, and the ball's collisions buzz at most
// every second frame.
TEST_F(SoundScenarioTest, ALevelsKnocksWallsBombsAndPickupsSoundByTheBoard) {
    struct Run {
        const char* what;
        std::string options;
        int frames;
        std::set<std::string> heard;  // at least these
    };
    const Run runs[] = {
        {"the first levels: keys, a bomb, the diamond level", "", 2400, {"diamond", "key", "bomb", "level_complete"}},
        {"big level 11: both walls and bombs", "--prefs-set Level_Mode3=int:11", 1800, {"wall_normal", "wall_bounce", "bomb"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        auto r = RunGame("--autoplay --frames " + std::to_string(run.frames) + " --prefs-set keyGuideStep=int:3 " +
                         run.options + " --trace " + Path("trace.jsonl") + " --host-log " + Path("host.jsonl"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto trace = Trace();
        std::set<std::string> heard;
        std::map<std::string, int> lastOf;  // "target" / "diamond": the frame it last sounded
        int targets = 0;
        for (const auto& line : trace)
            for (const auto& s : line["sound"]["started"]) {
                if (!s.contains("effect")) continue;
                const std::string e = s["effect"];
                const int frame = line["frame"];
                heard.insert(e);
                EXPECT_EQ(s["priority"], PriorityOf(e)) << e << " at " << frame;
                EXPECT_EQ(s["outcome"], "played") << e << " at " << frame;
                const std::string group = e.rfind("target_", 0) == 0 ? "target" : e == "diamond" ? "diamond" : "";
                if (group.empty()) continue;
                targets += group == "target";
                if (lastOf.contains(group)) {
                    EXPECT_GE(frame - lastOf[group], 2) << group << " at " << frame;
                }
                lastOf[group] = frame;
            }
        for (const std::string& e : run.heard) EXPECT_TRUE(heard.contains(e)) << e;
        EXPECT_GT(targets, 5);
        EXPECT_EQ(PluginFrames("playSound").size(), Started(trace, false).size()) << "each plugin play is one effect";
        const auto shocks = PluginFrames("StartShock");
        ASSERT_GT(shocks.size(), 5u);
        for (std::size_t i = 1; i < shocks.size(); ++i) EXPECT_GE(shocks[i] - shocks[i - 1], 2) << shocks[i];
        for (int f : shocks) EXPECT_TRUE(trace[static_cast<std::size_t>(f - 1)]["vibrate"].get<bool>()) << f;
    }
}

// With short tracks: each ends, and a frame after its start plus its length the next random
// one begins; all three come up.
TEST_F(SoundScenarioTest, MusicChainsToANewRandomTrackAtTheEndOfEach) {
    auto r = RunGame("--frames 600 --assets-overlay " + kShortTracks + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    const auto music = Started(trace, true);
    ASSERT_GE(music.size(), 12u);
    EXPECT_EQ(music[0].frame, 1);
    const std::map<std::string, double> seconds{{"bgm_1", 0.5}, {"bgm_2", 0.6}, {"bgm_3", 0.7}};
    std::set<std::string> names;
    for (std::size_t i = 1; i < music.size(); ++i) {
        const double expected = seconds.at(music[i - 1].name) * 60 + 1;
        EXPECT_NEAR(music[i].frame - music[i - 1].frame, expected, 1.5) << "after " << music[i - 1].name;
        names.insert(music[i].name);
    }
    EXPECT_EQ(names.size(), 3u);
}

// Music off and on in the settings: a new track at once, and one chain from there (the step
// timed for the old track no longer cuts the new one short).
TEST_F(SoundScenarioTest, MusicOffAndOnPlaysANewTrackAtOnceAndKeepsOneChain) {
    Write("script.jsonl",
          "{\"frame\": 3, \"click\": \"SettingUI/Tog_Setting\"}\n"
          "{\"frame\": 5, \"click\": \"SettingUI/Tog_Music\"}\n"
          "{\"frame\": 12, \"click\": \"SettingUI/Tog_Music\"}\n");
    auto r = RunGame("--frames 200 --assets-overlay " + kShortTracks + " --script " + Path("script.jsonl") + " --trace " +
                     Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    // The frames in which the switch went off and on again (a click lands as the tap ends).
    int off = 0, on = 0;
    for (const auto& line : trace) {
        const bool musicOn = line["sound"]["musicOn"];
        if (!off && !musicOn) off = line["frame"];
        if (off && !on && musicOn) on = line["frame"];
    }
    ASSERT_GT(off, 0);
    ASSERT_GT(on, off);
    const auto music = Started(trace, true);
    ASSERT_GE(music.size(), 3u);
    EXPECT_EQ(music[0].frame, 1);
    EXPECT_EQ(music[1].frame, on);
    EXPECT_NEAR(music[2].frame - on, (music[1].name == "bgm_1" ? 0.5 : music[1].name == "bgm_2" ? 0.6 : 0.7) * 60 + 1, 1.5);
}

// The three switches turned off in the panel are stored and rule the next run: no effect, no
// music, no buzz, and the panel shows them off.
TEST_F(SoundScenarioTest, TheThreeSwitchesAreStoredAndAppliedAfterARestart) {
    Write("script.jsonl",
          "{\"frame\": 3, \"click\": \"SettingUI/Tog_Setting\"}\n"
          "{\"frame\": 5, \"click\": \"SettingUI/Tog_Vibrate\"}\n"
          "{\"frame\": 7, \"click\": \"SettingUI/Tog_Sound\"}\n"
          "{\"frame\": 9, \"click\": \"SettingUI/Tog_Music\"}\n");
    auto first = RunGame("--frames 20 --script " + Path("script.jsonl") + " --trace " + Path("t1.jsonl") + " --prefs-dump");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto dump = nlohmann::json::parse(first.out);
    for (const char* key : {"key_VibatorState", "key_soundstate", "key_musicstate"}) EXPECT_EQ(dump[key]["value"], 0) << key;
    const auto t1 = Trace("t1.jsonl");
    EXPECT_EQ(t1[9]["settings"], (nlohmann::json{{"unfolded", true}, {"vibrate", false}, {"sound", false}, {"music", false}, {"lang", "中文"}}));

    auto second = RunGame("--autoplay --frames 900 --prefs-set keyGuideStep=int:3 --trace " + Path("t2.jsonl") +
                          " --host-log " + Path("host.jsonl"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto t2 = Trace("t2.jsonl");
    EXPECT_EQ(t2.back()["settings"], (nlohmann::json{{"unfolded", false}, {"vibrate", false}, {"sound", false}, {"music", false}, {"lang", "中文"}}));
    EXPECT_TRUE(Started(t2, false).empty());
    EXPECT_TRUE(Started(t2, true).empty());
    EXPECT_TRUE(PluginFrames("playSound").empty());
    EXPECT_TRUE(PluginFrames("StartShock").empty());
    EXPECT_EQ(PluginFrames("loadSound").size(), 11u) << "the effects are loaded all the same";
}

// The prompt comes after the first sub level of big level 4 is won, when the host allows it,
// and never once five stars were given.
TEST_F(SoundScenarioTest, TheRatingPromptAfterTheQualifyingLevelOnly) {
    struct Case {
        const char* what;
        std::string options;
        bool market;
        bool offered;
    };
    const Case cases[] = {
        {"4-1 won", "--prefs-set Level_Mode3=int:4", true, true},
        {"the host says no", "--prefs-set Level_Mode3=int:4", false, false},
        {"five stars given before", "--prefs-set Level_Mode3=int:4 --prefs-set RateManager__rateSucceed=int:1", true, false},
        {"5-1 won", "--prefs-set Level_Mode3=int:5", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Path("data"));
        Write("host.json", std::string("{\"show_market\": ") + (c.market ? "true" : "false") + "}");
        auto r = RunGame("--autoplay --frames 900 --prefs-set keyGuideStep=int:3 " + c.options + " --host-config " +
                         Path("host.json") + " --trace " + Path("trace.jsonl") + " --host-log " + Path("host.jsonl"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        int wonAt = 0, offeredAt = 0;
        for (const auto& line : Trace()) {
            if (!wonAt && line["state"] == "Succeed") wonAt = line["frame"];
            for (const auto& s : line["screens"])
                if (s == "RateUI" && !offeredAt) offeredAt = line["frame"];
        }
        ASSERT_GT(wonAt, 0);
        EXPECT_EQ(offeredAt > 0, c.offered) << offeredAt;
        if (c.offered) {
            EXPECT_NEAR(offeredAt - wonAt, 150, 3) << "after the level's 2.5 s completion wait";
        }
    }
}

}  // namespace
