// The lucky gift: normal wins counted towards the tenth (sub level 5 excepted), the nearly-due
// ninth, and the lucky box shown at the tenth, also when no lucky skin is left.

#include "game/core/LevelManager.h"
#include "game/economy/IRewardWindowData.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/economy/SkinManager.h"
#include "game/ui/LuckyBoxUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::GameSceneTest;

class LuckyGiftManagerTest : public GameSceneTest {
protected:
    LuckyGiftManager& Lucky() { return LuckyGiftManager::Instance(); }
    // Raises the level manager's event instead of calling the gift manager, so the tests also
    // cover the subscription made at start-up.
    void Win(LevelID id) { Levels().OnNorLvSuccess.Invoke(id); }
};

TEST_F(LuckyGiftManagerTest, CountsNormalWinsExceptSubLevelFive) {
    Boot();
    std::vector<int> seen;
    Lucky().OnProgressChange.Subscribe([&](int n) { seen.push_back(n); });
    struct Step {
        LevelID won;
        int progress;
    };
    // The steps share one running count: 0-1 makes it 1, 0-5 leaves it, 3-4 makes it 2, 7-5 leaves
    // it. Just the sub level matters, not the big level.
    for (const Step& s : {Step{{0, 1}, 1}, Step{{0, 5}, 1}, Step{{3, 4}, 2}, Step{{7, 5}, 2}}) {
        Win(s.won);
        EXPECT_EQ(Lucky().ProgressCount(), s.progress) << s.won.FirID << "-" << s.won.SecID;
    }
    // Wins that do not count raise no event either, so four wins give two entries.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine->GetStore().GetInt(LuckyGiftManager::key_ProgressCount), 2);
}

TEST_F(LuckyGiftManagerTest, NineIsAlmostDueAndTenShowsTheLuckyBox) {
    Boot();
    struct Case {
        int progress;
        bool almost;
    };
    for (const Case& c : {Case{0, false}, Case{8, false}, Case{9, true}, Case{10, false}}) {
        Lucky().SetProgressCount(c.progress);
        EXPECT_EQ(Lucky().IsAlmostShow(), c.almost) << c.progress;
    }
    // Below ten nothing shows.
    Lucky().SetProgressCount(9);
    EXPECT_FALSE(Lucky().ShowLuckyGift());
    EXPECT_EQ(Lucky().ProgressCount(), 9);
    EXPECT_FALSE(UIManager::Instance()->IsOpening(LuckyBoxUI::NAME));
    // Ten: the lucky box opens, offering a lucky skin, and the count starts again.
    Win({1, 2});
    EXPECT_TRUE(Lucky().ShowLuckyGift());
    EXPECT_TRUE(UIManager::Instance()->IsOpening(LuckyBoxUI::NAME));
    ASSERT_NE(LuckyBoxUI::SkinData(), nullptr);
    EXPECT_TRUE(LuckyBoxUI::SkinData()->IsLuckey);
    EXPECT_EQ(Lucky().ProgressCount(), 0);
    EXPECT_EQ(engine->GetStore().GetInt(LuckyGiftManager::key_ProgressCount), 0);
}

// Every lucky skin owned: the box is still offered, handed no skin (it gives diamonds).
TEST_F(LuckyGiftManagerTest, WithNoLuckySkinLeftTheLuckyBoxStillShows) {
    Boot();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail})
        for (const SkinDataBase* r : SkinManager::Records(type))
            if (r->IsLuckey) SkinManager::Instance().UnlockSkin(type, r->ID, false);
    Lucky().SetProgressCount(10);
    EXPECT_TRUE(Lucky().HasReward());
    EXPECT_TRUE(Lucky().ShowLuckyGift());
    EXPECT_TRUE(UIManager::Instance()->IsOpening(LuckyBoxUI::NAME));
    EXPECT_EQ(LuckyBoxUI::SkinData(), nullptr);
}

TEST_F(LuckyGiftManagerTest, TheProgressIsReadAtStartUp) {
    // The first frame is held back so that the 7 is already in the store when the manager reads
    // its progress.
    Boot(false);
    engine->GetStore().SetInt(LuckyGiftManager::key_ProgressCount, 7);
    RunFrames(1);
    EXPECT_EQ(Lucky().ProgressCount(), 7);
    engine->GetStore().SetInt(LuckyGiftManager::key_ProgressCount, -3);  // an edited save
    // Loading again replaces the 7 in memory, and the negative value is raised to 0 so the player
    // does not have to win back a deficit.
    Lucky().LoadProgressCount();
    EXPECT_EQ(Lucky().ProgressCount(), 0);
}

}  // namespace
