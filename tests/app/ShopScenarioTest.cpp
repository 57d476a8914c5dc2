// The skin shop through the real binary: buying every ordinary ball skin, wearing a skin by a
// tap, the chest tab, the recycling grid, a table with a missing icon, and the tab the HUD's
// notice opens.

#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"
#include "tools/tables/TableBuilder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

using testing_support::ReadJsonLines;

namespace {

// Ordinary (bought) ball skins of the shipped table, in table order: the ball tab's cells.
const std::vector<int> kOrdinaryBalls{1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 16, 17, 18, 20};
constexpr char kCells[] = "ShopUI/Pages/BallPage/Viewport/Content/";

class ShopScenarioTest : public testing_support::ScenarioTest {
protected:
    // Start play with a tap, open the shop from the HUD at frame 20.
    std::string script = "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                         "{\"frame\": 4, \"pointer\": \"up\", \"x\": 540, \"y\": 1000}\n"
                         "{\"frame\": 20, \"click\": \"GameUI/Btn_Skin\"}\n";
    void Click(int frame, const std::string& widget) {
        script += fmt::format("{{\"frame\": {}, \"click\": \"{}\"}}\n", frame, widget);
    }
    void Pointer(int frame, const char* action, int x, int y) {
        script += fmt::format("{{\"frame\": {}, \"pointer\": \"{}\", \"x\": {}, \"y\": {}}}\n", frame, action, x, y);
    }
    testing_support::ProcessResult Run(int frames, const std::string& args) {
        return RunGame(fmt::format("--frames {} --trace {} --script {} --prefs-set keyGuideStep=int:3 {}", frames,
                                   Path("trace.jsonl"), Write("s.jsonl", script), args));
    }
    std::vector<nlohmann::json> Trace() { return ReadJsonLines(Path("trace.jsonl")); }
    // The ball skin table with `edit` applied to its CSV, as an overlay folder.
    std::string BallTableOverlay(const std::function<void(std::string&)>& edit) {
        std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "data/tables/BallSkin.csv");
        std::stringstream csv;
        csv << in.rdbuf();
        std::string text = csv.str();
        edit(text);
        auto table = TableBuilder::Build("BallSkin", text, "BallSkin.csv");
        EXPECT_TRUE(table) << table.Error();
        if (!table) return "";
        const auto& bytes = table.Value().bytes;
        Write("overlay/Config/BallSkin.bytes", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return Path("overlay");
    }
};

// Every purchase costs 100 per owned ball skin plus 200, is paid once however often the button
// is pressed while the prize is revealed, shows the prize in the award popup and wears it. With
// exactly enough diamonds for all fourteen, the wallet ends at 0 and the button says that all
// are collected; a press then spends nothing.
TEST_F(ShopScenarioTest, BuyingEveryOrdinaryBallSkinOneByOne) {
    constexpr int kPurchases = 14, kFirst = 40, kEvery = 100;
    int total = 0;
    for (int owned = 1; owned <= kPurchases; ++owned) total += owned * 100 + 200;
    for (int k = 0; k < kPurchases; ++k) {
        const int f = kFirst + k * kEvery;
        Click(f, "ShopUI/Btn_RandomSkin");
        Click(f + 4, "ShopUI/Btn_RandomSkin");  // taps during the reveal land on the lock
        Click(f + 30, "ShopUI/Btn_RandomSkin");
        Click(f + 85, "GetAwardUI/Btn_Close");
    }
    const int last = kFirst + kPurchases * kEvery;
    Click(last, "ShopUI/Btn_RandomSkin");
    auto r = Run(last + 60, fmt::format("--prefs-set PLAYER_DIAMOND_KEY=int:{}", total));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    auto at = [&](int frame) { return trace.at(static_cast<std::size_t>(frame - 1)); };
    for (const auto& line : trace) ASSERT_GE(line["diamond"].get<int>(), 0) << "frame " << line["frame"];

    std::set<int> won;
    for (int k = 0; k < kPurchases; ++k) {
        const int f = kFirst + k * kEvery;
        SCOPED_TRACE(fmt::format("purchase {}", k + 1));
        const auto before = at(f - 1);
        const int owned = before["skins"]["unlocked"]["ball"];
        ASSERT_EQ(owned, k + 1);
        EXPECT_EQ(before["shop"]["random"], "offer");
        EXPECT_EQ(before["shop"]["price"], std::to_string(owned * 100 + 200));
        // The award popup shows the prize; after it the prize is owned and worn.
        int prize = 0;
        for (int g = f; g < f + 85 && !prize; ++g)
            if (at(g)["award"].is_object()) prize = at(g)["award"]["id"];
        ASSERT_NE(prize, 0) << "no award popup";
        const auto after = at(f + 90);
        EXPECT_EQ(after["diamond"], before["diamond"].get<int>() - (owned * 100 + 200)) << "paid once";
        EXPECT_EQ(after["skins"]["unlocked"]["ball"], owned + 1);
        EXPECT_EQ(after["skins"]["ball"], prize) << "the prize is worn";
        EXPECT_NE(std::find(kOrdinaryBalls.begin(), kOrdinaryBalls.end(), prize), kOrdinaryBalls.end());
        EXPECT_TRUE(won.insert(prize).second) << "won twice: " << prize;
    }
    const auto end = trace.back();
    EXPECT_EQ(end["diamond"], 0);
    EXPECT_EQ(end["skins"]["unlocked"]["ball"], 15);
    EXPECT_EQ(end["shop"]["random"], "collected");
    for (int g = last; g <= last + 60; ++g) EXPECT_TRUE(at(g)["award"].is_null()) << "frame " << g;
}

// A tap on an owned cell wears it (a locked one does nothing); the ball takes the new look when
// the shop closes, the preview stops with it, and the next start still wears it.
TEST_F(ShopScenarioTest, ATappedSkinIsWornAndStillWornAfterARestart) {
    Click(30, std::string(kCells) + "00001");  // ball 2: locked
    Click(40, std::string(kCells) + "00003");  // ball 5: owned
    Click(60, "ShopUI/Btn_Close");
    auto r = Run(80, "--prefs-set GOT_BALL_SKIN_KEY=string:1,5,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    EXPECT_EQ(trace[35 - 1]["skins"]["ball"], 1) << "a locked skin cannot be worn";
    const auto open = trace[50 - 1];
    EXPECT_EQ(open["skins"]["ball"], 5);
    EXPECT_EQ(open["skins"]["ballObj"], "ball_01") << "the look changes when the shop closes";
    EXPECT_EQ(open["shop"]["preview"]["ball"], "ball_05");
    EXPECT_TRUE(open["shop"]["preview"]["on"]);
    const auto closed = trace.back();
    EXPECT_EQ(closed["skins"]["ballObj"], "ball_05");
    EXPECT_FALSE(closed["shop"]["open"]);
    EXPECT_FALSE(closed["shop"]["preview"]["on"]) << "no preview frames while no screen shows it";
    EXPECT_EQ(closed["shop"]["preview"]["frames"], trace[62 - 1]["shop"]["preview"]["frames"]);

    script = "";
    auto again = Run(3, "");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Trace().back()["skins"]["ball"], 5);
    EXPECT_EQ(Trace().back()["skins"]["ballObj"], "ball_05");
}

// Chest skins show locked on their tab until won; a won one is worn by a tap. The random button
// has no place there.
TEST_F(ShopScenarioTest, ChestSkinsShowLockedUntilWon) {
    Click(30, "ShopUI/Tgl_Box");
    Click(40, "ShopUI/BallItem_4");  // locked
    Click(50, "ShopUI/BallItem_8");  // won
    auto r = Run(60, "--prefs-set GOT_BALL_SKIN_KEY=string:1,8,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    const auto tab = trace[35 - 1]["shop"];
    EXPECT_EQ(tab["tab"], "box");
    EXPECT_TRUE(tab["random"].is_null());
    std::map<int, bool> ballUnlocked;
    for (const auto& c : tab["cells"])
        if (c["type"] == "ball") ballUnlocked[c["id"]] = c["unlocked"];
    EXPECT_EQ(ballUnlocked, (std::map<int, bool>{{4, false}, {8, true}, {12, false}, {15, false}, {19, false}}));
    EXPECT_EQ(trace[45 - 1]["skins"]["ball"], 1) << "a locked chest skin cannot be worn";
    EXPECT_EQ(trace.back()["skins"]["ball"], 8);
    for (const auto& c : trace.back()["shop"]["cells"]) {
        if (c["type"] == "ball") {
            EXPECT_EQ(c["equipped"], c["id"] == 8) << c;
        }
    }
}

// A grid of 60 skins, four to a line, keeps four lines of cells alive: dragged from top to
// bottom and back, it never holds more than 16 cells, every cell shows the record of its place,
// and every record is shown on the way.
TEST_F(ShopScenarioTest, TheGridKeepsOnlyTheLinesInSightAlive) {
    std::vector<int> ids = kOrdinaryBalls;
    const std::string overlay = BallTableOverlay([&](std::string& csv) {
        for (int id = 101; ids.size() < 60; ++id) {
            csv += fmt::format("{},icon_ball_02,ball_02,Ball {},1,5,0,0,0,0,0,Ball {}\n", id, id, id);
            ids.push_back(id);
        }
    });
    int f = 30;
    for (int way : {-1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1}) {
        Pointer(f, "down", 540, way < 0 ? 1550 : 1250);
        for (int i = 1; i <= 6; ++i) Pointer(f + i, "move", 540, (way < 0 ? 1550 : 1250) + way * 50 * i);
        Pointer(f + 7, "up", 540, way < 0 ? 1250 : 1550);
        f += 40;
    }
    auto r = Run(f + 30, "--assets-overlay " + overlay);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<int> seen;
    int deepest = 0;
    for (const auto& line : Trace()) {
        const auto shop = line.value("shop", nlohmann::json());  // absent before the first opening
        if (!shop.is_object() || !shop["open"]) continue;
        ASSERT_LE(shop["cells"].size(), 16u) << "frame " << line["frame"];
        ASSERT_LE(shop["made"].get<int>(), 20) << "frame " << line["frame"];
        for (const auto& c : shop["cells"]) {
            const int data = c["data"];
            ASSERT_EQ(c["id"], ids.at(static_cast<std::size_t>(data))) << "frame " << line["frame"];
            seen.insert(data);
        }
        deepest = std::max(deepest, shop["firstLine"].get<int>());
    }
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_GE(deepest, 12) << "the drags reached the end of the grid";
    EXPECT_EQ(Trace().back()["shop"]["firstLine"], 0) << "and came back to its start";
}

// A skin whose icon is missing: its cell shows the placeholder, one error line names it, and
// the shop works on.
TEST_F(ShopScenarioTest, AMissingIconShowsAPlaceholderAndTheShopWorksOn) {
    const std::string overlay = BallTableOverlay([](std::string& csv) {
        const std::string from = "2,icon_ball_02,";
        csv.replace(csv.find(from), from.size(), "2,icon_lost,");
    });
    Click(40, "ShopUI/Btn_RandomSkin");
    auto r = Run(140, "--assets-overlay " + overlay + " --prefs-set PLAYER_DIAMOND_KEY=int:300");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::size_t lines = 0;
    for (std::size_t at = r.err.find("ball skin 2 "); at != std::string::npos; at = r.err.find("ball skin 2 ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    const auto trace = Trace();
    for (const auto& c : trace[30 - 1]["shop"]["cells"]) EXPECT_EQ(c["placeholder"], c["id"] == 2) << c;
    EXPECT_EQ(trace.back()["diamond"], 0);
    EXPECT_EQ(trace.back()["skins"]["unlocked"]["ball"], 2);
}

// The wallet buys a tail but not a ball: the HUD's notice points at the tail tab, and the shop
// opens on it.
TEST_F(ShopScenarioTest, TheShopOpensOnTheTabTheNoticePointsAt) {
    auto r = Run(30, "--prefs-set PLAYER_DIAMOND_KEY=int:500 --prefs-set GOT_BALL_SKIN_KEY=string:1,2,3,5,6,7,9,10,");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = Trace();
    EXPECT_EQ(trace[19 - 1]["hud"]["skinNotice"], "tail");
    EXPECT_EQ(trace.back()["shop"]["tab"], "tail");
    EXPECT_EQ(trace.back()["shop"]["price"], "300");
}

}  // namespace
