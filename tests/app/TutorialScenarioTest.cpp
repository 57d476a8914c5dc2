// The tutorial through the real binary, as a new player meets it: nothing at the first level;
// at the second the skill button is the one thing left uncovered (presses anywhere else land on
// the mask, a drag does not shoot), its press leads to a tap-anywhere step; at the third the
// aim-line button likewise. Started again on the same data, it never shows; a player whose
// stored progress is big level 2 skips it at start-up.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

class TutorialScenarioTest : public testing_support::ScenarioTest {
protected:
    testing_support::ProcessResult Run(const std::string& args) { return RunGame(args); }
    // The stored step counter in a --prefs-dump.
    static nlohmann::json StoredStep(const std::string& out) {
        const auto dump = nlohmann::json::parse(out.substr(out.find('{')));
        return dump.contains("keyGuideStep") ? dump["keyGuideStep"]["value"] : nlohmann::json();
    }
    static bool HasButton(const nlohmann::json& line, const char* name) {
        const auto& b = line["hud"]["buttons"];
        return std::find(b.begin(), b.end(), name) != b.end();
    }
    static std::string Pressed(const nlohmann::json& line) {
        const auto& p = line["pointer"]["pressed"];
        return p.is_string() ? p.get<std::string>() : "";
    }
    // The first frame (index) from `from` on where `pred` holds, or the trace's size.
    template <typename P>
    static std::size_t First(const std::vector<nlohmann::json>& trace, std::size_t from, P pred) {
        for (std::size_t i = from; i < trace.size(); ++i)
            if (pred(trace[i])) return i;
        return trace.size();
    }
};

TEST_F(TutorialScenarioTest, AFreshPlayerIsLedThroughBothButtonsOnceAndNeverAgain) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 5, \"click\": \"MenuUI/StartBtn\"}\n"
                                     "{\"frame\": 30, \"shoot\": {\"angle\": 90, \"strength\": 4}}\n"
                                     // 0-2, the skill step: other presses land on the mask
                                     "{\"frame\": 280, \"click\": \"GameUI/Btn_Reset\"}\n"
                                     "{\"frame\": 283, \"click\": \"SettingUI/Tog_Setting\"}\n"
                                     "{\"frame\": 286, \"shoot\": {\"angle\": 90, \"strength\": 4}}\n"
                                     "{\"frame\": 300, \"click\": \"GameUI/Btn_Skill\"}\n"
                                     "{\"frame\": 305, \"click\": \"GameUI/Btn_Mask\"}\n"
                                     "{\"frame\": 315, \"shoot\": {\"angle\": 88, \"strength\": 4}}\n"
                                     // 0-3, the line step
                                     "{\"frame\": 590, \"click\": \"GameUI/Btn_Skill\"}\n"
                                     "{\"frame\": 600, \"click\": \"GameUI/Btn_Line\"}\n");
    auto r = Run("--frames 660 --script " + script + " --trace " + Path("trace.jsonl") + " --prefs-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
    EXPECT_EQ(StoredStep(r.out), 3);
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 660u);
    auto guiding = [](const nlohmann::json& l) { return l["guide"]["guiding"]; };

    // Nothing at 0-1; the skill step comes with 0-2, its button shown for it.
    const std::size_t skillStep = First(trace, 0, [&](const nlohmann::json& l) { return guiding(l) == 0; });
    ASSERT_LT(skillStep, 280u);
    for (std::size_t i = 0; i < skillStep; ++i) {
        ASSERT_TRUE(guiding(trace[i]).is_null()) << "frame " << i + 1;
        if (trace[i].contains("hud")) {
            ASSERT_FALSE(HasButton(trace[i], "Btn_Skill")) << "frame " << i + 1;
        }
    }
    EXPECT_EQ(trace[skillStep]["level"], "0-2");
    EXPECT_EQ(trace[skillStep]["guide"]["mask"], "Btn_Skill");
    EXPECT_TRUE(HasButton(trace[skillStep], "Btn_Skill"));
    EXPECT_FALSE(HasButton(trace[skillStep], "Btn_Line"));

    // The reset button and the settings gear are under the mask; the drag does not shoot.
    for (std::size_t f : {280u, 283u}) EXPECT_TRUE(Pressed(trace[f - 1]).ends_with("/Btn_Mask")) << Pressed(trace[f - 1]);
    for (std::size_t i = skillStep; i < 299; ++i) ASSERT_EQ(guiding(trace[i]), 0) << "frame " << i + 1;
    ASSERT_EQ(trace[284]["state"], "Playing");
    for (std::size_t i = 284; i < 299; ++i) ASSERT_FALSE(trace[i]["ball"]["shot"].get<bool>()) << "frame " << i + 1;
    // The skill button's press (a click is its release, a frame on): step 1 over the skill
    // bar, then a tap anywhere ends it.
    EXPECT_EQ(Pressed(trace[299]), "Main/Canvas/GameUI/Btn_Skill");
    EXPECT_EQ(guiding(trace[300]), 1);
    EXPECT_EQ(trace[300]["guide"]["step"], 1);
    EXPECT_EQ(trace[300]["guide"]["mask"], "Img_SkillProgress");
    EXPECT_EQ(trace[305]["guide"]["step"], 2);
    EXPECT_TRUE(guiding(trace[305]).is_null());
    EXPECT_NE(First(trace, 314, [](const nlohmann::json& l) { return l["ball"]["shot"].get<bool>(); }), trace.size())
        << "the shot goes once the step is done";

    // 0-3: the line step; the skill button is under the mask now, the line button ends it.
    const std::size_t lineStep = First(trace, 305, [&](const nlohmann::json& l) { return guiding(l) == 2; });
    ASSERT_LT(lineStep, 589u);
    EXPECT_EQ(trace[lineStep]["level"], "0-3");
    EXPECT_EQ(trace[lineStep]["guide"]["mask"], "Btn_Line");
    EXPECT_TRUE(HasButton(trace[lineStep], "Btn_Line"));
    EXPECT_TRUE(Pressed(trace[589]).ends_with("/Btn_Mask")) << Pressed(trace[589]);
    EXPECT_EQ(guiding(trace[599]), 2);
    EXPECT_EQ(Pressed(trace[599]), "Main/Canvas/GameUI/Btn_Line");
    EXPECT_TRUE(trace[600]["guide"]["complete"].get<bool>());
    EXPECT_TRUE(guiding(trace[600]).is_null());
    EXPECT_TRUE(HasButton(trace.back(), "Btn_Skill") && HasButton(trace.back(), "Btn_Line"));

    // Again on the same data, through 0-1 into 0-2: no step, both buttons there.
    const std::string again = Write("again.jsonl",
                                    "{\"frame\": 5, \"click\": \"MenuUI/StartBtn\"}\n"
                                    "{\"frame\": 30, \"shoot\": {\"angle\": 90, \"strength\": 4}}\n");
    r = Run("--frames 320 --script " + again + " --trace " + Path("again.jsonl") + " --prefs-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(StoredStep(r.out), 3);
    const auto second = ReadJsonLines(Path("again.jsonl"));
    EXPECT_EQ(second.back()["level"], "0-2");
    for (std::size_t i = 0; i < second.size(); ++i) {
        ASSERT_TRUE(guiding(second[i]).is_null()) << "frame " << i + 1;
        if (second[i].contains("hud") && second[i]["hud"]["open"].get<bool>()) {
            ASSERT_TRUE(HasButton(second[i], "Btn_Skill") && HasButton(second[i], "Btn_Line")) << "frame " << i + 1;
        }
    }
}

TEST_F(TutorialScenarioTest, APlayerResumingAtBigLevelTwoSkipsIt) {
    auto r = Run("--frames 5 --prefs-set Level_Mode3=int:2 --trace " + Path("trace.jsonl") + " --prefs-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("老玩家直接完成引导"), std::string::npos) << r.err;
    EXPECT_EQ(StoredStep(r.out), 3);
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0]["level"], "2-1");
    EXPECT_TRUE(trace[0]["guide"]["complete"].get<bool>());
}

}  // namespace
