// The core loop through the real binary, as a player would go through it: the first tap starts
// the level, scripted shots fly along the predicted line, the balls run out and the level
// fails; the host log shows the level's start and fail events by their exact names.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

nlohmann::json Event(const char* what, const char* level) {
    return nlohmann::json::array({"level_mode3", what, level});
}

TEST(CoreLoopScenarioTest, FirstTapStartsShotsFlyAlongTheLineBallsRunOutAndTheLevelFails) {
    TempDir dir;
    const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
    std::ofstream(path("s.jsonl")) << "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                      "{\"frame\": 6, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n"
                                      "{\"frame\": 30, \"shoot\": {\"angle\": 0, \"strength\": 2}}\n"
                                      "{\"frame\": 200, \"shoot\": {\"angle\": 180, \"strength\": 2}}\n";
    auto r = RunSlingfall("--headless --frames 400 --data-dir " + path("data") + " --script " + path("s.jsonl") +
                              " --host-log " + path("host.jsonl") + " --trace " + path("trace.jsonl"),
                          dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;

    const auto trace = ReadJsonLines(path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 400u);
    EXPECT_EQ(trace[3]["state"], "None");
    EXPECT_EQ(trace[4]["state"], "Playing") << "the first tap starts the level";
    EXPECT_EQ(trace[4]["level"], "0-1");
    // Each shot leaves along its aim: +x, then -x, level with the ground.
    auto launched = [&](std::size_t from) {
        for (std::size_t i = from; i < trace.size(); ++i)
            if (trace[i]["ball"]["shot"].get<bool>()) return trace[i + 1]["ball"]["vel"];
        return nlohmann::json();
    };
    for (auto [from, sign] : {std::pair<std::size_t, double>{29, 1.0}, {199, -1.0}}) {
        const auto v = launched(from);
        ASSERT_TRUE(v.is_array()) << "shot from frame " << from + 1;
        EXPECT_NEAR(v[0].get<double>(), sign * 12.0, 0.5);
        EXPECT_NEAR(v[2].get<double>(), 0.0, 0.05);
    }
    EXPECT_EQ(trace.back()["state"], "Fail");
    EXPECT_EQ(trace.back()["life"], 0);

    std::vector<nlohmann::json> levelEvents;
    for (const auto& line : ReadJsonLines(path("host.jsonl")))
        if (line.value("call", "") == "CustomEventMap" && line["args"][0] == "level_mode3") levelEvents.push_back(line);
    ASSERT_EQ(levelEvents.size(), 2u);
    EXPECT_EQ(levelEvents[0]["frame"], 5);
    EXPECT_EQ(levelEvents[0]["args"], Event("start", "level_0_1"));
    EXPECT_EQ(levelEvents[1]["args"], Event("fail", "level_0_1"));
}

}  // namespace
