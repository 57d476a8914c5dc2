// The game's own layouts (assets/UI) and scene: every screen name loads, binds and registers,
// and start-up opens the five always-present screens in order.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameTypes.h"
#include "game/economy/PlayerData.h"
#include "game/ui/DiamondUI.h"
#include "game/ui/HintManager.h"
#include "game/ui/HintUI.h"
#include "game/ui/KeyBagUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the game's real scene from the source tree's assets folder and checks its screens through
// UIManager. The fixture hands these options to the base class, which creates the engine, and then
// registers the game's types. Each test loads the scene and runs one frame for start-up before it
// asks for the manager. One test compares the registered screens with kScreens and follows a
// wallet change to the widgets, the other opens and closes each screen in turn.
engine::EngineOptions GameAssets() {
    engine::EngineOptions o;
    o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
    return o;
}

class GameLayoutsTest : public testing_support::EngineTest {
protected:
    // The types must be registered before a test calls LoadScene, because the scene and layouts
    // name their components by type.
    GameLayoutsTest() : EngineTest(GameAssets()) { RegisterGameTypes(*engine); }
};

// This is the complete expected set: a screen added to the game must be added here too, or the
// count check in the first test fails.
const char* const kScreens[] = {"MenuUI", "KeyBagUI", "SettingUI", "DiamondUI", "HintUI", "GameUI", "GameOverUI",
                                "GameWinUI", "SkipUI", "ShopUI", "GetAwardUI", "BoxUI", "LuckyBoxUI",
                                "LuckyChallengeUI", "SurpriseSkinUI", "SkinShopUI", "RateUI", "AgeTipUI"};

TEST_F(GameLayoutsTest, TheGameSceneRegistersEveryScreenAndOpensTheFiveAtStartUp) {
    ASSERT_TRUE(engine->LoadScene("Scenes/Game"));
    RunFrames(1);
    UIManager* m = UIManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u)
        << (engine->GetLog().Lines().empty() ? "" : engine->GetLog().Lines().back().text);
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        ASSERT_NE(m->Find(name), nullptr);
        EXPECT_EQ(m->Find(name)->GetObject().Name(), name);
    }
    // The loop above finds missing screens, and the equal count rules out registered screens that
    // are not in the list.
    EXPECT_EQ(m->RegisteredCount(), std::size(kScreens));
    for (const char* name : {"MenuUI", "KeyBagUI", "SettingUI", "DiamondUI", "HintUI"}) {
        EXPECT_TRUE(m->IsOpening(name)) << name;
        EXPECT_TRUE(m->HasRunInit(name)) << name;
    }
    EXPECT_FALSE(m->IsOpening("GameUI"));
    // The wallet is up and the counter and hint line are wired to it.
    PlayerData::Instance().AddDiamond(3);
    // The counter climbs in steps 0.1 s apart, so going from 0 to 3 by ones takes about 0.3 s and
    // has settled well within this second.
    RunSeconds(1);
    EXPECT_EQ(m->Find<DiamondUI>("DiamondUI")->DiamondCount->GetText(), "3");
    // Only the side effect matters here: with 3 diamonds a price of 100 cannot be met, and the
    // second argument asks for the hint. The line appears because start-up has already opened
    // HintUI.
    PlayerData::Instance().IsDiamondEnough(100, true);
    EXPECT_EQ(m->Find<HintUI>("HintUI")->Content->GetText(), "钻石不足");
    EXPECT_EQ(m->Find<KeyBagUI>("KeyBagUI")->keyLights.size(), 3u);
}

TEST_F(GameLayoutsTest, EveryScreenOpensAndClosesAndItsWidgetsSitOnTheScreen) {
    ASSERT_TRUE(engine->LoadScene("Scenes/Game"));
    RunFrames(1);
    UIManager* m = UIManager::Instance();
    ASSERT_NE(m, nullptr);
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        // Five of these screens are already open from start-up, so for them this is a second Open
        // without a Close between.
        m->Open(name);
        RunFrames(2);
        EXPECT_TRUE(m->IsOpening(name));
        // Every text fits a 1080 x 1920 canvas and lays out without trouble.
        for (auto* t : m->Find(name)->GetObject().GetComponentsInChildren<engine::Text>(true)) {
            const engine::Rect r = t->GetRectTransform()->WorldRect();
            // One unit of slack on each side absorbs rounding. Only the horizontal extent is
            // checked.
            EXPECT_GE(r.x, -1);
            EXPECT_LE(r.x + r.width, 1081) << t->GetObject().Path();
            (void)t->LayoutInRect();
        }
        m->Close(name);
        EXPECT_FALSE(m->IsOpening(name));
    }
    // Checked once after the loop, so an error logged by any screen while loading, opening or
    // closing fails the test.
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
