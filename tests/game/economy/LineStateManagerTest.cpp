// The long aiming line in the real game scene: the prediction it switches, the seconds that
// run only while the HUD is open and the game-over screen is not, and damaged stored values.

#include "game/ball/DrawLineMgr.h"
#include "game/economy/LineStateManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/AdTestHost.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LineStateManagerTest : public testing_support::GameSceneTest {
protected:
    void BootWith(int newUser, int remain) {
        auto h = std::make_unique<testing_support::AdTestHost>();
        // The raw pointer is taken before the move, because the owning pointer is handed to
        // pendingHost and is empty afterwards.
        host = h.get();
        pendingHost = std::move(h);
        Boot(false);
        // Both values are written between Boot(false) and the first frame, because the manager
        // reads them while it starts.
        engine->GetStore().SetInt(LineStateManager::key_NewUser, newUser);
        engine->GetStore().SetInt(LineStateManager::key_RemainTimer, remain);
        RunFrames(1);
    }
    LineStateManager& Line() { return *LineStateManager::Instance(); }
    // Counts the warnings that contain the text; lines of other levels are left out.
    int Warnings(std::string_view text) const {
        int n = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level == engine::LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    testing_support::AdTestHost* host = nullptr;
};

TEST_F(LineStateManagerTest, TheGrantSwitchesThePredictionAndCountsOnlyWhileTheHudIsOpen) {
    // Flag 1 means the free use is already spent, and no seconds remain, so the line starts
    // switched off.
    BootWith(1, 0);
    ASSERT_TRUE(Line().IsInitialized());
    EXPECT_FALSE(Line().IsAvailable());
    Line().StartTimer(10);
    const DrawLineMgr* lines = DrawLineMgr::Instance();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->lineLength, DrawLineMgr::LongLength);
    EXPECT_EQ(lines->reflectCount, DrawLineMgr::LongReflectCount);
    // In the menu: nothing counted.
    RunSeconds(3.0);
    EXPECT_EQ(Line().CountTimer(), 10);
    UIManager& ui = *UIManager::Instance();
    ui.Open("GameUI");
    RunSeconds(3.0);
    const int afterHud = Line().CountTimer();
    // Three seconds off ten leave 7. The upper bound of 8 allows for a last second that is not yet
    // complete when the run ends.
    EXPECT_GE(afterHud, 7);
    EXPECT_LE(afterHud, 8);
    // The game-over screen stops the seconds.
    ui.Open("GameOverUI");
    RunSeconds(3.0);
    EXPECT_EQ(Line().CountTimer(), afterHud);
    ui.Close("GameOverUI");
    // Longer than the 7 or 8 seconds left, so the count has to stop at 0 and not run below it.
    RunSeconds(20.0);
    EXPECT_EQ(Line().CountTimer(), 0);
    EXPECT_EQ(engine->GetStore().GetInt(LineStateManager::key_RemainTimer), 0);
    // Out of seconds but still granted until the level state changes.
    EXPECT_TRUE(Line().IsAvailable());
    // The level state change takes the line away, not the last second. A player whose seconds run
    // out in the middle of a level keeps the long line until then.
    Line().OnLevelStateChange(ELevelState::Playing);
    EXPECT_FALSE(Line().IsAvailable());
    EXPECT_EQ(lines->lineLength, DrawLineMgr::ShortLength);
    EXPECT_EQ(lines->reflectCount, 0);
}

struct StoredLineCase {
    const char* name;
    int newUser, remain;
    bool expectedNewUse, expectedOn;
    int expectedSeconds;
    const char* warnedKey;  // null: no warning
};

class LineStateStoredTest : public LineStateManagerTest, public ::testing::WithParamInterface<StoredLineCase> {};

TEST_P(LineStateStoredTest, StoredValuesAreReadAsSoundOnesWithOneWarningEach) {
    const StoredLineCase& c = GetParam();
    BootWith(c.newUser, c.remain);
    EXPECT_EQ(Line().NewUse(), c.expectedNewUse);
    EXPECT_EQ(Line().IsAvailable(), c.expectedOn);
    EXPECT_EQ(Line().CountTimer(), c.expectedSeconds);
    // The corrected value is also written back: -4 becomes 0 in the store, and the huge remainder
    // becomes 30.
    EXPECT_EQ(engine->GetStore().GetInt(LineStateManager::key_RemainTimer), c.expectedSeconds);
    const int warnings = Warnings("LineStateManager");
    // One warning from the manager in total and one naming the key: together they show that the
    // only warning is about the damaged value.
    EXPECT_EQ(warnings, c.warnedKey ? 1 : 0) << Lines();
    if (c.warnedKey) EXPECT_EQ(Warnings(c.warnedKey), 1) << Lines();
}

// Only flag 0 counts as a new user. A remainder above 30 is cut to 30 and still switches the line
// on, while a negative one reads as 0 and leaves it off.
INSTANTIATE_TEST_SUITE_P(
    Stored, LineStateStoredTest,
    ::testing::Values(StoredLineCase{"Fresh", 0, 0, true, false, 0, nullptr},
                      StoredLineCase{"Resumed", 1, 12, false, true, 12, nullptr},
                      StoredLineCase{"NegativeRemainder", 1, -4, false, false, 0, "key_LineStateRemainTimer"},
                      StoredLineCase{"HugeRemainder", 1, 2000000000, false, true, 30, "key_LineStateRemainTimer"},
                      // A damaged flag never gives the free use again.
                      StoredLineCase{"DamagedFlag", 7, 0, false, false, 0, "key_LineStateManagerNewUser"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
