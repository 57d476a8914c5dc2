// --autoplay through the real binary: the solver starts the game and wins the first three levels
// one after the other, both with the stored solutions and, when a level has none, with the
// shots it finds itself in a side engine.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

TEST(AutoplayScenarioTest, HeadlessAutoplayWinsTheFirstThreeLevels) {
    struct Case {
        const char* name;
        bool withoutSolutions;
    };
    for (const Case& c : {Case{"stored solutions", false}, Case{"searched in a side engine", true}}) {
        TempDir dir;
        const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
        std::string args = "--headless --autoplay --frames 900 --data-dir " + path("data") + " --host-log " + path("host.jsonl");
        if (c.withoutSolutions) {
            const fs::path assets = dir.Path() / "assets";
            fs::copy(fs::path(SLINGFALL_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
            for (const auto& e : fs::directory_iterator(assets / "Prefabs/Level"))
                if (e.path().string().ends_with(".solution.json")) fs::remove(e.path());
            args += " --assets " + assets.string();
        }
        auto r = RunSlingfall(args, dir.Path().string());
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("error"), std::string::npos) << c.name << ": " << r.err;

        std::vector<std::string> events;
        for (const auto& line : ReadJsonLines(path("host.jsonl")))
            if (line.value("call", "") == "CustomEventMap" && line["args"][0] == "level_mode3")
                events.push_back(line["args"][1].get<std::string>() + " " + line["args"][2].get<std::string>());
        const std::vector<std::string> firstThree{"start level_0_1", "finish level_0_1", "start level_0_2",
                                                  "finish level_0_2", "start level_0_3", "finish level_0_3"};
        ASSERT_GE(events.size(), firstThree.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6), firstThree) << c.name;
    }
}

// The side engine starts each level from the game's own state at that level's start (its
// random, its stored values, where the level stands, when the first shot can go), so the shots it
// plans win in the game too, however the level was entered: the start tap, the glide to the next
// sub level, behind the interstitial's card after a sub level 3, a new big level. Not one level
// is lost on the way (a loss would show as a "fail"). The runs include the chest screens the
// collected keys open (the first after 0-4), which the autoplayer plays out.
TEST(AutoplayScenarioTest, WinsLevelAfterLevelWithoutALoss) {
    struct Run {
        const char* what;
        std::string options;
        int frames;
        std::vector<std::string> levels;  // won in this order from the start of the run
    };
    std::vector<std::string> all;
    for (int big = 0; big < 20; ++big)
        for (int sub = 1; sub <= 5; ++sub) all.push_back(std::to_string(big) + "_" + std::to_string(sub));
    const Run runs[] = {
        {"the first eight levels, the diamond level among them", "", 3800, {"0_1", "0_2", "0_3", "0_4", "0_5", "1_1", "1_2", "1_3"}},
        {"big level 7 from its start, through the interstitial after 7-3, into big level 8",
         "--prefs-set Level_Mode3=int:7", 3600, {"7_1", "7_2", "7_3", "7_4", "7_5", "8_1"}},
        {"every level of the run, to the last of big level 20", "", 58000, all},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        TempDir dir;
        const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
        auto r = RunSlingfall("--headless --autoplay --frames " + std::to_string(run.frames) + " " + run.options + " --data-dir " +
                                  path("data") + " --host-log " + path("host.jsonl") + " --trace " + path("trace.jsonl"),
                              dir.Path().string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The normal levels' analytics; a challenge the autoplayer takes on the way (a level
        // box's offer) reports its own start in between.
        std::set<int> challengeFrames;
        for (const auto& line : ReadJsonLines(path("trace.jsonl")))
            if (line["mode"] == "Challenge") challengeFrames.insert(line["frame"].get<int>());
        std::vector<std::string> events;
        for (const auto& line : ReadJsonLines(path("host.jsonl")))
            if (line.value("call", "") == "CustomEventMap" && line["args"][0] == "level_mode3" &&
                !challengeFrames.count(line.value("frame", 0)))
                events.push_back(line["args"][1].get<std::string>() + " " + line["args"][2].get<std::string>());
        std::vector<std::string> expected;
        for (const std::string& level : run.levels)
            for (const char* what : {"start level_", "finish level_"}) expected.push_back(what + level);
        ASSERT_GE(events.size(), expected.size()) << testing::PrintToString(events);
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
}

}  // namespace
