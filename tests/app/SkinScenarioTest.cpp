// Skins through the real binary: the worn skins come back after a restart, a stored skin the
// tables no longer have is dropped and the default worn, and the HUD counts what is owned.

#include "tests/support/RunProcess.h"
#include "tools/tables/TableBuilder.h"
#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::ReadJsonLines;

namespace {

class SkinScenarioTest : public testing_support::ScenarioTest {
protected:
    testing_support::ProcessResult Run(const std::string& args) {
        return RunGame("--trace " + Path("trace.jsonl") + " " + args);
    }
    nlohmann::json LastSkins() { return ReadJsonLines(Path("trace.jsonl")).back()["skins"]; }
};

TEST_F(SkinScenarioTest, AWornSkinIsStillWornAfterARestart) {
    auto first = Run("--frames 3 --prefs-set BALL_SKIN_KEY=int:5 --prefs-set GOT_BALL_SKIN_KEY=string:1,5, "
                     "--prefs-set TAIL_SKIN_KEY=int:53 --prefs-set GOT_TAIL_SKIN_KEY=string:50,53,");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json worn = {{"ball", 5}, {"tail", 53}, {"ballObj", "ball_05"}, {"tailObj", "tail_04"},
                                 {"unlocked", {{"ball", 2}, {"tail", 2}}}};
    EXPECT_EQ(LastSkins(), worn);
    // The next start reads what the first one kept.
    auto again = Run("--frames 3 --prefs-dump");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(LastSkins(), worn);
    const auto prefs = nlohmann::json::parse(again.out);
    EXPECT_EQ(prefs["GOT_BALL_SKIN_KEY"]["value"], "1,5,");
    EXPECT_EQ(prefs["BALL_SKIN_KEY"]["value"], 5);
}

TEST_F(SkinScenarioTest, AStoredSkinTheTablesNoLongerHaveIsDroppedAndTheDefaultWorn) {
    auto r = Run("--frames 3 --prefs-dump --prefs-set BALL_SKIN_KEY=int:99 --prefs-set GOT_BALL_SKIN_KEY=string:5,99,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastSkins()["ball"], 1);
    EXPECT_EQ(LastSkins()["ballObj"], "ball_01");
    EXPECT_EQ(LastSkins()["unlocked"]["ball"], 2);
    const auto prefs = nlohmann::json::parse(r.out);
    EXPECT_EQ(prefs["GOT_BALL_SKIN_KEY"]["value"], "1,5,") << "kept without the lost id, the default back in";
    EXPECT_EQ(prefs["BALL_SKIN_KEY"]["value"], 1);
    EXPECT_EQ(r.err.find("error"), std::string::npos) << "a warning, not an error: " << r.err;
}

TEST_F(SkinScenarioTest, TheHudCountsTheOwnedSkins) {
    const std::string script = Write("s.jsonl", "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                                "{\"frame\": 4, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n");
    auto r = Run("--frames 10 --script " + script + " --prefs-set GOT_TAIL_SKIN_KEY=string:50,51,52, "
                 "--prefs-set PLAYER_DIAMOND_KEY=int:350");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto hud = ReadJsonLines(Path("trace.jsonl")).back()["hud"];
    EXPECT_EQ(hud["skinCount"], "4/40");
    // 350 diamonds buy a random ball (300) but not a random tail (500).
    EXPECT_EQ(hud["skinNotice"], "ball");
}

// The ball skin table names a model and an icon that are not there for the worn skin: one error
// line naming it, and the game plays on with the ball in the default look.
TEST_F(SkinScenarioTest, AWornSkinWhoseModelIsMissingIsReportedAndTheBallKeepsTheDefaultLook) {
    std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "data/tables/BallSkin.csv");
    std::stringstream csv;
    csv << in.rdbuf();
    std::string text = csv.str();
    const std::string from = "6,icon_ball_06,ball_06,";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "6,icon_ball_06,ball_lost,");
    auto table = TableBuilder::Build("BallSkin", text, "BallSkin.csv");
    ASSERT_TRUE(table) << table.Error();
    const auto& bytes = table.Value().bytes;
    Write("overlay/Config/BallSkin.bytes", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const std::string script = Write("s.jsonl", "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                                "{\"frame\": 4, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n");
    auto r = Run("--frames 10 --assets-overlay " + Path("overlay") + " --script " + script +
                 " --prefs-set BALL_SKIN_KEY=int:6 --prefs-set GOT_BALL_SKIN_KEY=string:1,6,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::size_t lines = 0;
    for (std::size_t at = r.err.find("ball skin 6 "); at != std::string::npos; at = r.err.find("ball skin 6 ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    EXPECT_NE(r.err.find("\"ball_lost\""), std::string::npos) << r.err;
    const auto last = ReadJsonLines(Path("trace.jsonl")).back();
    EXPECT_EQ(last["skins"]["ball"], 6) << "still owned and worn";
    EXPECT_EQ(last["skins"]["ballObj"], "ball_01");
    EXPECT_EQ(last["state"], "Playing");
}

}  // namespace
