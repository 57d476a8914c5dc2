// The chest awards in the real game scene: where the one better diamond award may fall for
// each row's chance, the best award (a still-locked chest skin, else the top diamonds), the
// layout values that cannot make a roll, and a layout with such a value.

#include "game/economy/BoxDiamondConfig.h"
#include "game/economy/KeyManager.h"
#include "game/economy/SkinManager.h"
#include "game/ui/BoxUI.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

namespace {

class BoxDiamondConfigTest : public testing_support::GameSceneTest {
protected:
    BoxDiamondConfig& Config() {
        UIBase* screen = UIManager::Instance()->Find(BoxUI::NAME);
        EXPECT_NE(screen, nullptr);
        return *screen->GetObject().GetComponent<BoxDiamondConfig>();
    }
    static bool In(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }
};

// Rolled many times: every slot but the best holds an LV1 amount, except one LV2 amount in the
// row whose chance came up (a row with no chance never gets it); the best is in slot 6..8.
TEST_F(BoxDiamondConfigTest, TheBetterAwardFallsOnlyInTheRowsWithAChance) {
    Boot();
    struct Case {
        float r1, r2, r3;
        std::set<int> rows;  // rows that may hold the better award
        bool always;         // one better award in every roll (unless the best took its slot)
    };
    for (const Case& c : {Case{0, 0, 0, {}, false}, Case{1, 0, 0, {0}, true}, Case{0, 1, 0, {1}, true},
                          Case{0, 0, 1, {2}, true}, Case{0.5f, 0.5f, 0, {0, 1}, true}}) {
        SCOPED_TRACE(testing::Message() << "chances " << c.r1 << " " << c.r2 << " " << c.r3);
        BoxDiamondConfig& config = Config();
        config.LV1_DiamondCount = {1, 2, 3};
        config.LV2_DiamondCount = {40, 50};
        config.LV3_DiamondCount = {500};
        config.LV2_Ratio1 = c.r1;
        config.LV2_Ratio2 = c.r2;
        config.LV2_Ratio3 = c.r3;
        std::set<int> rowsSeen;
        for (int roll = 0; roll < 300; ++roll) {
            BoxAwardData best;
            const auto& awards = config.GetRandomAward(best);
            int bestSlot = -1, better = 0;
            for (int s = 0; s < BoxDiamondConfig::kSlotCount; ++s) {
                const BoxAwardData& a = awards[static_cast<std::size_t>(s)];
                if (IsSkinAward(a.BoxAwardType)) {
                    ASSERT_EQ(bestSlot, -1) << "one skin a roll";
                    bestSlot = s;
                    continue;
                }
                if (In(config.LV1_DiamondCount, a.Num)) continue;
                ASSERT_TRUE(In(config.LV2_DiamondCount, a.Num)) << "slot " << s << ": " << a.Num;
                ASSERT_TRUE(c.rows.contains(s / 3)) << "slot " << s;
                rowsSeen.insert(s / 3);
                ++better;
            }
            ASSERT_GE(bestSlot, 6) << "the best award is in the last row";
            EXPECT_EQ(best.SkinData, awards[static_cast<std::size_t>(bestSlot)].SkinData);
            ASSERT_LE(better, 1);
            if (c.always && !c.rows.contains(2)) {
                ASSERT_EQ(better, 1);
            }
        }
        EXPECT_EQ(rowsSeen, c.rows) << "every row with a chance got it at some roll";
    }
}

// With every chest skin won, the best award is an LV3 amount of diamonds.
TEST_F(BoxDiamondConfigTest, WithEveryChestSkinWonTheBestAwardIsTheTopDiamonds) {
    Boot();
    SkinManager& skins = SkinManager::Instance();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail}) {
        const auto locked = skins.BoxSkins(type);
        for (const SkinDataBase* r : locked) skins.UnlockSkin(type, r->ID, false);
    }
    BoxDiamondConfig& config = Config();
    for (int roll = 0; roll < 50; ++roll) {
        BoxAwardData best;
        const auto& awards = config.GetRandomAward(best);
        ASSERT_EQ(best.BoxAwardType, EBoxAwardType::Diamond);
        ASSERT_TRUE(In(config.LV3_DiamondCount, best.Num)) << best.Num;
        for (const BoxAwardData& a : awards) ASSERT_EQ(a.BoxAwardType, EBoxAwardType::Diamond);
    }
}

TEST_F(BoxDiamondConfigTest, ValuesThatCannotMakeARollAreNamed) {
    Boot();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::function<void(BoxDiamondConfig&)> edit;
        std::string field;
    };
    const Case cases[] = {
        {[](BoxDiamondConfig& c) { c.LV1_DiamondCount.clear(); }, "LV1_DiamondCount"},
        {[](BoxDiamondConfig& c) { c.LV3_DiamondCount = {100, 0}; }, "LV3_DiamondCount/1"},
        {[](BoxDiamondConfig& c) { c.LV2_DiamondCount = {-5}; }, "LV2_DiamondCount/0"},
        {[](BoxDiamondConfig& c) { c.LV2_Ratio2 = -0.1f; }, "LV2_Ratio2"},
        {[nan](BoxDiamondConfig& c) { c.LV2_Ratio1 = nan; }, "LV2_Ratio1"},
        {[](BoxDiamondConfig& c) { c.LV2_Ratio1 = c.LV2_Ratio2 = c.LV2_Ratio3 = 0.5f; }, "LV2_Ratio3"},
    };
    EXPECT_TRUE(Config().Check().empty()) << "the shipped values roll";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        BoxDiamondConfig& config = Config();
        const auto lv1 = config.LV1_DiamondCount, lv2 = config.LV2_DiamondCount, lv3 = config.LV3_DiamondCount;
        const float r1 = config.LV2_Ratio1, r2 = config.LV2_Ratio2, r3 = config.LV2_Ratio3;
        c.edit(config);
        const auto problems = config.Check();
        config.LV1_DiamondCount = lv1, config.LV2_DiamondCount = lv2, config.LV3_DiamondCount = lv3;
        config.LV2_Ratio1 = r1, config.LV2_Ratio2 = r2, config.LV2_Ratio3 = r3;
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].field, c.field);
    }
}

// A layout with a chance above 1: one error naming the file and the field, no chest screen,
// and three held keys stay in the bag after a won level.
TEST_F(BoxDiamondConfigTest, ALayoutWithABadChanceLeavesTheScreenOutAndKeepsTheKeys) {
    std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets/UI/BoxUI.json");
    nlohmann::json layout = nlohmann::json::parse(in);
    for (auto& c : layout["components"])
        if (c["type"] == "BoxDiamondConfig") c["LV2_Ratio1"] = 2;
    Overlay("UI/BoxUI.json", layout.dump());
    Boot();
    const std::string errors = Lines(engine::LogLevel::Error);
    EXPECT_NE(errors.find("UI/BoxUI"), std::string::npos) << errors;
    EXPECT_NE(errors.find("LV2_Ratio1: expected a chance from 0 to 1"), std::string::npos) << errors;
    EXPECT_EQ(UIManager::Instance()->Find(BoxUI::NAME), nullptr);
    KeyManager::Instance().KeyCounter.SetKeyCount(3);
    EXPECT_FALSE(KeyManager::Instance().ShowKeyBoxUI());
    EXPECT_EQ(KeyManager::Instance().KeyCounter.KeyCount(), 3);
}

}  // namespace
