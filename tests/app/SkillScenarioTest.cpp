// The skill through the real binary, as a player meets it: a fresh installation's free full
// bar, armed from the HUD and gone for good after a restart; an empty bar filled by a watched
// rewarded video (and not by an abandoned one) and armed by a second press; and a volley whose
// clone balls knock the level's target down and win it before the player ball has even left.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using testing_support::ReadAll;
using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

class SkillScenarioTest : public testing_support::ScenarioTest {
protected:
    // A player past the tutorial (it introduces the skill button at 0-2; see TutorialScenarioTest).
    testing_support::ProcessResult Run(const std::string& args) {
        return RunGame("--prefs-set keyGuideStep=int:3 --trace " + Path("trace.jsonl") + " " + args);
    }
    std::vector<nlohmann::json> Trace() { return ReadJsonLines(Path("trace.jsonl")); }
    static const nlohmann::json& At(const std::vector<nlohmann::json>& t, int frame) {
        return t.at(static_cast<std::size_t>(frame - 1));
    }
};

// The menu's start tap, then the skill button.
constexpr const char* kStartAndArm = "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                     "{\"frame\": 6, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n"
                                     "{\"frame\": 60, \"click\": \"GameUI/Btn_Skill\"}\n";

TEST_F(SkillScenarioTest, AFreshInstallationStartsFullAndArmingUsesTheFreeBarForGood) {
    const std::string script = Write("s.jsonl", kStartAndArm);
    auto r = Run("--frames 80 --prefs-dump --analytics-log " + Path("events.jsonl") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto trace = Trace();
    EXPECT_EQ(At(trace, 1)["skill"], (nlohmann::json{{"energy", 10}, {"max", 10}, {"armed", false}, {"doing", false}, {"clones", 0}}));
    EXPECT_EQ(At(trace, 59)["hud"]["skillBar"], (nlohmann::json{{"fill", 1.0}, {"full", true}, {"anim", "shake"}}));
    EXPECT_NE(std::find(At(trace, 59)["hud"]["buttons"].begin(), At(trace, 59)["hud"]["buttons"].end(), "Btn_Skill"),
              At(trace, 59)["hud"]["buttons"].end());
    // The press lands with the release on frame 61: armed, the bar empty and charging again.
    EXPECT_FALSE(At(trace, 60)["skill"]["armed"].get<bool>());
    EXPECT_TRUE(At(trace, 61)["skill"]["armed"].get<bool>());
    EXPECT_EQ(At(trace, 61)["skill"]["energy"], 0);
    EXPECT_EQ(At(trace, 61)["hud"]["skillBar"], (nlohmann::json{{"fill", 0.0}, {"full", false}, {"anim", "idle"}}));
    EXPECT_EQ(nlohmann::json::parse(r.out)["key_FirstSetupGiveSkill"], (nlohmann::json{{"type", "int"}, {"value", 1}}));
    EXPECT_NE(ReadAll(Path("events.jsonl")).find("func_skill_clickbtn"), std::string::npos);

    // The next start of the game: the free bar was used.
    auto again = Run("--frames 2");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    trace = Trace();
    EXPECT_EQ(At(trace, 1)["skill"]["energy"], 0);
}

struct VideoCase {
    const char* result;  // the desktop host's reward_video_result
    bool filled;
};

class SkillVideoScenarioTest : public SkillScenarioTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(SkillVideoScenarioTest, AnEmptyBarAsksAVideoThatOnlyFillsItAndASecondPressArms) {
    const VideoCase c = GetParam();
    const std::string config =
        Write("host.json", std::string(R"({"reward_video_seconds": 1, "reward_video_result": ")") + c.result + "\"}");
    const std::string script =
        Write("s.jsonl", std::string(kStartAndArm) + "{\"frame\": 150, \"click\": \"GameUI/Btn_Skill\"}\n");
    auto r = Run("--frames 160 --prefs-set key_FirstSetupGiveSkill=int:1 --host-config " + config + " --script " + script +
                 " --host-log " + Path("host.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int shown = 0, successFrame = 0;
    for (const auto& l : ReadJsonLines(Path("host.jsonl"))) {
        if (l.value("call", "") == "showRewardVideoAD") {
            ++shown;
            EXPECT_EQ(l["args"], nlohmann::json::array({"skill"}));
        }
        if (l.value("message", "") == "ShowAwardVideoCallBack") successFrame = l["frame"].get<int>();
    }
    EXPECT_EQ(shown, c.filled ? 1 : 2) << "an empty bar asks again";
    const auto trace = Trace();
    EXPECT_EQ(At(trace, 61)["skill"]["energy"], 0) << "a video was asked instead of arming";
    EXPECT_FALSE(At(trace, 61)["skill"]["armed"].get<bool>());
    if (c.filled) {
        ASSERT_GT(successFrame, 61);
        EXPECT_EQ(At(trace, successFrame - 1)["skill"]["energy"], 0) << "nothing before the video's success";
        EXPECT_EQ(At(trace, successFrame + 1)["skill"]["energy"], 10);
        EXPECT_FALSE(At(trace, successFrame + 1)["skill"]["armed"].get<bool>()) << "the video only fills the bar";
        EXPECT_TRUE(At(trace, successFrame + 1)["hud"]["skillBar"]["full"].get<bool>());
        EXPECT_TRUE(At(trace, 151)["skill"]["armed"].get<bool>()) << "the second press arms it";
    } else {
        EXPECT_EQ(successFrame, 0);
        EXPECT_EQ(At(trace, 149)["skill"]["energy"], 0) << "nothing for an abandoned video";
        EXPECT_FALSE(At(trace, 151)["skill"]["armed"].get<bool>());
    }
}

INSTANTIATE_TEST_SUITE_P(Results, SkillVideoScenarioTest,
                         ::testing::Values(VideoCase{"success", true}, VideoCase{"close", false}),
                         [](const auto& info) { return std::string(info.param.result); });

TEST_F(SkillScenarioTest, TheClonesKnockTheTargetDownAndWinBeforeThePlayerBallLeaves) {
    // The first level with one wide target a few units ahead of the ball: the first clone
    // reaches it within the volley, while the player ball still hangs at the start.
    std::ifstream in(std::string(SLINGFALL_SOURCE_DIR) + "/assets/Prefabs/Level/Level_0_1.json");
    nlohmann::json level = nlohmann::json::parse(in);
    for (auto& child : level["children"])
        if (child.value("tag", "") == "LevelTarget") {
            child["position"] = {0, 0.5, -6};
            child["scale"] = {10, 1, 0.5};
        }
    Write("overlay/Prefabs/Level/Level_0_1.json", level.dump());
    const std::string script =
        Write("s.jsonl", std::string(kStartAndArm) + "{\"frame\": 70, \"shoot\": {\"angle\": 90, \"strength\": 3}}\n");
    auto r = Run("--frames 400 --assets-overlay " + Path("overlay") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    int volleyFrom = 0, wonAt = 0, leftAt = 0;
    for (const auto& f : trace) {
        const int frame = f["frame"].get<int>();
        if (!volleyFrom && f["skill"]["doing"].get<bool>()) volleyFrom = frame;
        if (!wonAt && f["state"] == "Succeed") wonAt = frame;
        if (volleyFrom && !leftAt && !f["skill"]["doing"].get<bool>()) leftAt = frame;
    }
    ASSERT_GT(volleyFrom, 0) << "no volley";
    ASSERT_GT(wonAt, 0) << "never won";
    EXPECT_EQ(leftAt - volleyFrom, 24) << "four clones 0.1 s apart, then the player ball";
    EXPECT_LT(wonAt, leftAt) << "won by the clones";
    const auto& won = At(trace, wonAt);
    EXPECT_EQ(won["hit"], 1);
    EXPECT_EQ(won["targets"], 1);
    EXPECT_EQ(won["ball"]["pos"], (nlohmann::json{0.0, 0.5, -9.0})) << "the player ball still hangs";
    EXPECT_GE(won["skill"]["clones"].get<int>(), 1);
    EXPECT_EQ(won["skill"]["energy"], 1) << "the clone's hit charges the bar like any hit";
    // The next level serves a new ball, and the clones go back to the pool.
    EXPECT_EQ(trace.back()["level"], "0-2");
    EXPECT_EQ(trace.back()["skill"]["clones"], 0);
}

}  // namespace
