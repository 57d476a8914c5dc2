// --autoplay through the real binary: the solver starts the game and wins the first three levels
// one after the other, both with the stored solutions and, when a level has none, with the
// shots it finds itself in a side engine.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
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
// random, its stored values), so the shots it plans win in the game too: eight levels in a row,
// the diamond level among them, and not one lost on the way (a loss would show as a "fail").
TEST(AutoplayScenarioTest, WinsTheFirstEightLevelsInARowWithoutALoss) {
    TempDir dir;
    const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
    auto r = RunSlingfall("--headless --autoplay --frames 2400 --data-dir " + path("data") + " --host-log " + path("host.jsonl"),
                          dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> events;
    for (const auto& line : ReadJsonLines(path("host.jsonl")))
        if (line.value("call", "") == "CustomEventMap" && line["args"][0] == "level_mode3")
            events.push_back(line["args"][1].get<std::string>() + " " + line["args"][2].get<std::string>());
    std::vector<std::string> expected;
    for (const char* level : {"0_1", "0_2", "0_3", "0_4", "0_5", "1_1", "1_2", "1_3"})
        for (const char* what : {"start level_", "finish level_"}) expected.push_back(what + std::string(level));
    ASSERT_GE(events.size(), expected.size()) << testing::PrintToString(events);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

}  // namespace
