// The windows after a won level through the real binary, played by the autoplayer (which takes
// every offer's video once): the lucky box at the tenth win and a held level box in the order
// they come, the same chain with videos that are closed early, and a level box leading to a
// challenge that is won, its prize and the way back to normal play.

#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::ReadJsonLines;

namespace {

// The award popup as the trace shows it (null while closed, absent before it was first opened).
nlohmann::json Award(const nlohmann::json& line) { return line.value("award", nlohmann::json()); }

class RewardWindowScenarioTest : public testing_support::ScenarioTest {
protected:
    // Big level 1 (past the fixed key levels), the tutorial done.
    testing_support::ProcessResult Autoplay(int frames, const std::string& args) {
        return RunGame(fmt::format("--autoplay --frames {} --trace {} --prefs-set keyGuideStep=int:3 "
                                   "--prefs-set Level_Mode3=int:1 {}",
                                   frames, Path("trace.jsonl"), args));
    }
    // The frames at which each screen in `names` first opened, in order of opening.
    std::vector<std::pair<std::string, int>> Openings(const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, int>> out;
        std::set<std::string> open;
        for (const auto& line : ReadJsonLines(Path("trace.jsonl"))) {
            std::set<std::string> now;
            for (const auto& s : line["screens"]) now.insert(s.get<std::string>());
            for (const auto& n : names)
                if (now.count(n) && !open.count(n)) out.emplace_back(n, line["frame"].get<int>());
            open = now;
        }
        return out;
    }
};

// The tenth counted win with a level box held: the lucky box first, the level box's window when
// it closes (the challenge is out of reach here, so it is the surprise skin), then the next
// level. Each video pays once: a skin unlocked and worn, or diamonds.
TEST_F(RewardWindowScenarioTest, TheLuckyBoxThenTheLevelBoxWindowThenTheNextLevel) {
    auto r = Autoplay(850, "--prefs-set key_LGMgrProgressCount=int:9 --prefs-set key_KMgrKeyCount_Box=int:1 "
                            "--prefs-set Level_Challenge=int:11 --prefs-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto order = Openings({"LuckyBoxUI", "SurpriseSkinUI", "LuckyChallengeUI", "BoxUI", "SkinShopUI"});
    ASSERT_EQ(order.size(), 2u) << r.err;
    EXPECT_EQ(order[0].first, "LuckyBoxUI");
    EXPECT_EQ(order[1].first, "SurpriseSkinUI");
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    int awards = 0, skins = 0, diamonds = 0;
    bool wasOpen = false;
    for (const auto& line : trace) {
        const bool open = Award(line).is_object();
        if (open && !wasOpen) {
            ++awards;
            if (Award(line).contains("diamond")) diamonds += Award(line)["diamond"].get<int>();
            else ++skins;
        }
        wasOpen = open;
    }
    EXPECT_EQ(awards, 2) << "one award per video";
    const auto& last = trace.back();
    EXPECT_EQ(last["skins"]["unlocked"]["ball"].get<int>() + last["skins"]["unlocked"]["tail"].get<int>(), 2 + skins);
    EXPECT_GE(last["diamond"].get<int>(), diamonds);
    EXPECT_EQ(last["level"], "1-2") << "play moved on";
    const auto prefs = nlohmann::json::parse(r.out);
    EXPECT_EQ(prefs["key_LGMgrProgressCount"]["value"], 0);
    EXPECT_EQ(prefs["key_KMgrKeyCount_Box"]["value"], 0) << "the level box was used up";
}

// The same chain with every video closed half way: nothing is given, and play still moves on.
TEST_F(RewardWindowScenarioTest, VideosClosedEarlyGiveNothingAndPlayMovesOn) {
    const std::string config = Write("host.json", R"({"reward_video_result": "close"})");
    auto r = Autoplay(900, "--host-config " + config +
                               " --prefs-set key_LGMgrProgressCount=int:9 --prefs-set key_KMgrKeyCount_Box=int:1 "
                               "--prefs-set Level_Challenge=int:11");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Openings({"LuckyBoxUI", "SurpriseSkinUI"}).size(), 2u);
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    for (const auto& line : trace) ASSERT_TRUE(Award(line).is_null()) << "frame " << line["frame"];
    EXPECT_EQ(trace.back()["skins"]["unlocked"], (nlohmann::json{{"ball", 1}, {"tail", 1}}));
    EXPECT_EQ(trace.back()["level"], "1-2");
}

// Every surprise skin owned: the held level box offers the challenge. Its video switches to the
// challenge level; winning it gives its prize (a challenge skin) through the award popup, worn,
// and closing the popup goes back to the normal level after the one won before.
TEST_F(RewardWindowScenarioTest, ALevelBoxLeadsToAWonChallengeAndItsPrize) {
    auto r = Autoplay(1100, "--prefs-set key_KMgrKeyCount_Box=int:1 "
                           "--prefs-set GOT_BALL_SKIN_KEY=string:1,2,5,7,10,11,13,14,16,17,20, "
                           "--prefs-set GOT_TAIL_SKIN_KEY=string:50,51,53,54,56,57,59,60,62,63,65,66,69,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Openings({"LuckyChallengeUI", "SurpriseSkinUI"}).size(), 1u);
    EXPECT_EQ(Openings({"LuckyChallengeUI"}).size(), 1u);
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    bool challenged = false;
    nlohmann::json prize;
    std::size_t backAt = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const auto& line = trace[i];
        if (line["mode"] == "Challenge") challenged = true;
        if (challenged && prize.is_null() && Award(line).is_object()) prize = Award(line);
        if (!prize.is_null() && line["mode"] == "Normal") {
            backAt = i;
            break;
        }
    }
    ASSERT_TRUE(challenged);
    ASSERT_TRUE(prize.is_object()) << "no prize";
    ASSERT_EQ(prize["skin"], "ball") << prize;
    EXPECT_TRUE(prize["id"] == 6 || prize["id"] == 18) << "one of the challenge balls not yet owned: " << prize;
    ASSERT_NE(backAt, 0u) << "never back in normal play";
    EXPECT_EQ(trace[backAt]["level"], "1-2");
    EXPECT_EQ(trace.back()["skins"]["ball"], prize["id"]) << "worn";
    EXPECT_EQ(trace.back()["skins"]["ballObj"], fmt::format("ball_{:02d}", prize["id"].get<int>()));
}

}  // namespace
