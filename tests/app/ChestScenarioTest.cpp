// The chest screen through the real binary: a fresh player's three keys from levels 0-2 to 0-4
// open it after the win of 0-4 and the autoplayer plays it out; a scripted visit opens the
// chests in its own order, taps one twice, watches two key videos, and ends with the wallet and
// the skins holding exactly the awards revealed.

#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::ReadJsonLines;

namespace {

constexpr char kChest[] = "BoxUI/Panel/BoxList/Box_{}/Btn_Item";

class ChestScenarioTest : public testing_support::ScenarioTest {
protected:
    std::vector<nlohmann::json> Trace() { return ReadJsonLines(Path("trace.jsonl")); }
    // The trace lines while the chest screen is open.
    static std::vector<nlohmann::json> Visit(const std::vector<nlohmann::json>& trace) {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l.contains("chest") && l["chest"]["open"]) out.push_back(l);
        return out;
    }
    // Diamonds of the revealed awards.
    static int DiamondsOf(const nlohmann::json& revealed) {
        int sum = 0;
        for (const auto& a : revealed)
            if (a["kind"] == "Diamond") sum += a["num"].get<int>();
        return sum;
    }
    // The best award is among the revealed, in the last row, and is the only skin; a skin is
    // unlocked and worn once the screen has closed.
    static void ExpectBestAndSkins(const nlohmann::json& chest, const nlohmann::json& before, const nlohmann::json& after) {
        const nlohmann::json& best = chest["best"];
        int found = -1;
        for (const auto& a : chest["revealed"]) {
            nlohmann::json bare = a;
            bare.erase("slot");
            bare.erase("chest");
            if (bare == best) found = a["slot"];
            if (a["kind"] != "Diamond") {
                EXPECT_EQ(bare, best) << "only the best award is a skin";
            }
        }
        EXPECT_GE(found, 6) << best;
        if (best["kind"] == "Diamond") return;
        const char* type = best["kind"] == "BallSkin" ? "ball" : "tail";
        EXPECT_EQ(after["skins"]["unlocked"][type], before["skins"]["unlocked"][type].get<int>() + 1);
        EXPECT_EQ(after["skins"][type], best["skin"]) << "worn";
    }
};

TEST_F(ChestScenarioTest, AFreshPlayersThreeKeysOpenTheChestsAfterTheWinOfLevel0_4) {
    auto r = RunGame("--autoplay --frames 1950 --prefs-dump --trace " + Path("trace.jsonl") + " --host-log " + Path("host.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    const auto visit = Visit(trace);
    ASSERT_FALSE(visit.empty()) << "the chest screen never opened";
    const auto& first = visit.front();
    EXPECT_EQ(first["level"], "0-4");
    EXPECT_EQ(first["state"], "Succeed");
    EXPECT_EQ(first["chest"]["keys"], 3);
    EXPECT_EQ(first["chest"]["awardsLeft"], 9);
    const auto& last = visit.back();
    EXPECT_EQ(last["chest"]["revealed"].size(), 9u);
    EXPECT_EQ(last["chest"]["videos"], 2);
    const int frameBefore = first["frame"].get<int>() - 2;
    const auto& before = trace.at(static_cast<std::size_t>(frameBefore));
    const auto& end = trace.back();
    EXPECT_FALSE(end["chest"]["open"]);
    EXPECT_EQ(last["diamond"], before["diamond"].get<int>() + DiamondsOf(last["chest"]["revealed"]));
    ExpectBestAndSkins(last["chest"], before, end);
    // Play goes on with the next level, and the keys are spent.
    EXPECT_EQ(end["level"], "0-5");
    EXPECT_EQ(nlohmann::json::parse(r.out)["key_KeyManagerKeyCount"]["value"], 0);
    int videos = 0;
    for (const auto& l : ReadJsonLines(Path("host.jsonl")))
        if (l.value("call", "") == "showRewardVideoAD" && l["args"][0] == "freeKey") ++videos;
    EXPECT_EQ(videos, 2);
}

// Four keys held (the fourth stays in the bag). Level 0-1 won by its stored shot; on the chest
// screen the chests are opened in the order 9, 1, 5 (the awards of slots 0, 1, 2), chest 9
// tapped again while its lid opens and after; then a video, three more, a video, the last three.
TEST_F(ChestScenarioTest, AScriptedVisitOpensEachChestOnceAndGrantsExactlyWhatIsRevealed) {
    std::string script = "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                         "{\"frame\": 4, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n"
                         "{\"frame\": 30, \"shoot\": {\"angle\": 90, \"strength\": 4}}\n";
    auto click = [&](int frame, const std::string& widget) {
        script += fmt::format("{{\"frame\": {}, \"click\": \"{}\"}}\n", frame, widget);
    };
    const std::pair<int, int> taps[] = {{240, 9}, {244, 9}, {260, 1}, {280, 5}, {300, 9},   // then the first video
                                        {420, 2}, {435, 3}, {450, 4},                       // then the second
                                        {590, 6}, {605, 7}, {620, 8}};
    for (const auto& [frame, chest] : taps) click(frame, fmt::format(kChest, chest));
    click(340, "BoxUI/Btn_AdGetKey");
    click(510, "BoxUI/Btn_AdGetKey");
    click(700, "GetAwardUI/Btn_Close");
    click(730, "BoxUI/Btn_Close");
    const std::string host = Write("host.json", R"({"reward_video_seconds": 1})");
    auto r = RunGame(fmt::format("--frames 760 --prefs-dump --prefs-set keyGuideStep=int:3 --prefs-set key_KeyManagerKeyCount=int:4 "
                                 "--script {} --host-config {} --trace {}",
                                 Write("s.jsonl", script), host, Path("trace.jsonl")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
    const auto trace = Trace();
    auto at = [&](int frame) { return trace.at(static_cast<std::size_t>(frame - 1)); };
    ASSERT_TRUE(at(239)["chest"]["open"]) << "the chest screen is up after the won level";
    EXPECT_EQ(at(239)["level"], "0-1");

    // The second and third taps on chest 9 spend nothing and open nothing.
    EXPECT_EQ(at(250)["chest"]["keys"], 2);
    const auto early = at(330)["chest"];
    EXPECT_EQ(early["keys"], 0);
    EXPECT_TRUE(early["video"]);
    ASSERT_EQ(early["revealed"].size(), 3u);
    const int chestOfSlot[] = {8, 0, 4};
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(early["revealed"][slot]["chest"], chestOfSlot[slot]);
    EXPECT_EQ(at(330)["diamond"], at(239)["diamond"].get<int>() + DiamondsOf(early["revealed"]));
    EXPECT_EQ(at(415)["chest"]["keys"], 3) << "the watched video gives a new set";

    const auto done = at(725)["chest"];
    ASSERT_EQ(done["revealed"].size(), 9u);
    for (int slot = 0; slot < 9; ++slot) EXPECT_EQ(done["revealed"][slot]["slot"], slot);
    EXPECT_EQ(done["videos"], 2);
    EXPECT_TRUE(done["close"]);
    EXPECT_FALSE(done["video"]);
    EXPECT_EQ(at(725)["diamond"], at(239)["diamond"].get<int>() + DiamondsOf(done["revealed"]));
    const auto& end = trace.back();
    EXPECT_FALSE(end["chest"]["open"]);
    EXPECT_EQ(end["diamond"], at(725)["diamond"]) << "nothing more after the close";
    ExpectBestAndSkins(done, at(239), end);
    // The skin is worn as soon as it shows, its award popup over the chest screen; the ball
    // takes its look when the chest screen closes.
    const auto& bestAward = done["best"];
    ASSERT_NE(bestAward["kind"], "Diamond") << "a fresh player has chest skins to win";
    {
        const std::string type = bestAward["kind"] == "BallSkin" ? "ball" : "tail";
        const auto& popup = at(690);
        const auto& screens = popup["screens"];
        const auto box = std::find(screens.begin(), screens.end(), "BoxUI");
        const auto award = std::find(screens.begin(), screens.end(), "GetAwardUI");
        ASSERT_NE(award, screens.end()) << screens;
        EXPECT_LT(box - screens.begin(), award - screens.begin()) << "the popup is drawn over the chests";
        EXPECT_EQ(popup["award"]["id"], bestAward["skin"]);
        EXPECT_EQ(popup["skins"][type], bestAward["skin"]);
        EXPECT_EQ(popup["skins"][type + "Obj"], at(239)["skins"][type + "Obj"]);
        EXPECT_NE(end["skins"][type + "Obj"], at(239)["skins"][type + "Obj"]);
    }
    EXPECT_EQ(nlohmann::json::parse(r.out)["key_KeyManagerKeyCount"]["value"], 1);
}

// A key video that fails or is closed half way gives no keys: the screen shows its close
// button after "adFreeKeyLag" seconds, and closing it moves on to the next level with the
// awards of the three chests opened, nothing more.
TEST_F(ChestScenarioTest, AKeyVideoThatFailsOrIsClosedEarlyGivesNoKeys) {
    for (const char* result : {"close", "fail"}) {
        SCOPED_TRACE(result);
        std::string script = "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                             "{\"frame\": 4, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n"
                             "{\"frame\": 30, \"shoot\": {\"angle\": 90, \"strength\": 4}}\n";
        for (const auto& [frame, widget] : std::vector<std::pair<int, std::string>>{
                 {240, fmt::format(kChest, 1)}, {255, fmt::format(kChest, 2)}, {270, fmt::format(kChest, 3)},
                 {330, "BoxUI/Btn_AdGetKey"}, {500, "BoxUI/Btn_Close"}})
            script += fmt::format("{{\"frame\": {}, \"click\": \"{}\"}}\n", frame, widget);
        const std::string host = Write("host.json", fmt::format(R"({{"reward_video_seconds": 1, "reward_video_result": "{}",
                                                                   "config_int": {{"adFreeKeyLag": 2}}}})",
                                                                result));
        auto r = RunGame(fmt::format("--frames 560 --prefs-set keyGuideStep=int:3 --prefs-set key_KeyManagerKeyCount=int:3 "
                                     "--script {} --host-config {} --trace {} --host-log {}",
                                     Write("s.jsonl", script), host, Path("trace.jsonl"), Path("host.jsonl")));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
        const auto trace = Trace();
        auto at = [&](int frame) { return trace.at(static_cast<std::size_t>(frame - 1)); };
        int videos = 0;
        for (const auto& l : ReadJsonLines(Path("host.jsonl")))
            if (l.value("call", "") == "showRewardVideoAD" && l["args"][0] == "freeKey") ++videos;
        EXPECT_EQ(videos, 1);
        const auto after = at(420)["chest"];
        EXPECT_EQ(after["keys"], 0);
        EXPECT_EQ(after["videos"], 0);
        EXPECT_EQ(after["revealed"].size(), 3u);
        // The close button waits its two seconds from the moment the keys ran out (frame 270).
        EXPECT_FALSE(at(380)["chest"]["close"]);
        EXPECT_TRUE(at(420)["chest"]["close"]);
        const auto& end = trace.back();
        EXPECT_FALSE(end["chest"]["open"]);
        EXPECT_EQ(end["chest"]["revealed"].size(), 3u);
        EXPECT_EQ(end["level"], "0-2");
        EXPECT_EQ(at(490)["diamond"], at(239)["diamond"].get<int>() + DiamondsOf(after["revealed"]));
    }
}

}  // namespace
