// The result and skip screens through the real start-up: the game-over screen's revive by video
// and by diamonds (normal and challenge placements), the win screen's multiplied diamonds, the
// HUD's skip, and videos whose success comes when it no longer fits.

#include "game/economy/PlayerData.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameWinUI.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

using ad_testing::AdScenarioTest;
using testing_support::AdTestHost;

class ResultScreensTest : public AdScenarioTest {
protected:
    void Fail() {
        StartPlay();
        Lose();
        ASSERT_TRUE(IsOpen("GameOverUI"));
    }
    // Plays the host's part after a reward button was pressed: the video is watched, and the
    // reward lands one frame after the success.
    void WatchVideo() {
        host->Watched();
        RunFrames(3);
    }
};

TEST_F(ResultScreensTest, ReviveByVideoContinuesTheSameLevelWithTheReviveBalls) {
    BootDefault();
    Fail();
    const int revive = Levels().CurLvIDHandler->ReviveLife();
    ASSERT_GT(revive, 0);
    EXPECT_TRUE(host->Sent("ad_incentivied_revive_showbtn")) << "no diamonds for the other revive";
    ASSERT_TRUE(Click("GameOverUI", "Btn_Revival"));
    EXPECT_TRUE(host->Sent("ad_incentivied_revive_clickbtn"));
    EXPECT_EQ(host->Count("showRewardVideoAD", "revive"), 1);
    EXPECT_TRUE(IsOpen("GameOverUI")) << "nothing before the video ends";
    WatchVideo();
    EXPECT_FALSE(IsOpen("GameOverUI"));
    EXPECT_TRUE(IsOpen("GameUI"));
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    EXPECT_EQ(Ball().Life(), revive - 1) << "one of the revive balls is in play";
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 1}));
}

TEST_F(ResultScreensTest, ReviveByDiamondsPaysThePrice) {
    BootDefault();
    auto* over = UIManager::Instance()->Find<GameOverUI>("GameOverUI");
    ASSERT_NE(over, nullptr);
    PlayerData::Instance().AddDiamond(500);
    Fail();
    const int cost = over->diamondCost;
    ASSERT_GT(cost, 0);
    EXPECT_FALSE(host->Sent("ad_incentivied_revive_showbtn")) << "the diamond revive is on offer";
    ASSERT_TRUE(Click("GameOverUI", "Btn_DiamondRevival"));
    RunFrames(1);
    EXPECT_EQ(PlayerData::Instance().Diamond(), 500 - cost);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    EXPECT_EQ(host->Count("showRewardVideoAD"), 0);
}

TEST_F(ResultScreensTest, ChallengeModeRevivesThroughItsOwnPlacementAndGivesUpToNormalMode) {
    BootDefault();
    StartPlay();
    Game::Instance()->NorToCha();
    RunFrames(2);
    ASSERT_EQ(Levels().LevelMode, ELevelMode::Challenge);
    Lose();
    ASSERT_TRUE(Click("GameOverUI", "Btn_Revival"));
    EXPECT_EQ(host->Count("showRewardVideoAD", "challengeRevive"), 1);
    EXPECT_TRUE(host->Sent("ad_incentivied_challengeRevive_clickbtn"));
    host->Failed();  // no revive for a video that failed
    RunFrames(3);
    EXPECT_TRUE(IsOpen("GameOverUI"));
    ASSERT_TRUE(Click("GameOverUI", "Btn_Continue"));
    RunFrames(2);
    EXPECT_EQ(Levels().LevelMode, ELevelMode::Normal);
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2})) << "back one sub level further on";
}

TEST_F(ResultScreensTest, AReviveVideoThatEndsAfterTheRestartGrantsNothing) {
    BootDefault();
    Fail();
    ASSERT_TRUE(Click("GameOverUI", "Btn_Revival"));
    // The player gives up while the video still plays (on a phone the video covers the
    // screen; a host's late message must still not revive a level that started over).
    ASSERT_TRUE(Click("GameOverUI", "Btn_Continue"));
    RunFrames(2);
    ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    const int life = Ball().Life();
    WatchVideo();
    EXPECT_EQ(Ball().Life(), life);
}

TEST_F(ResultScreensTest, TheWinScreenMultipliesTheDiamondLevelsDiamondsOnce) {
    BootDefault();
    StartPlay();
    JumpTo({0, 5});
    // The level's pickups, as collecting them would count them.
    Levels().AddLevelDiamond(7);
    PlayerData::Instance().AddDiamond(7);
    ASSERT_TRUE(Shoot(90, 2)) << shootError;  // its one ball: won when it comes to rest
    ASSERT_TRUE(RunUntil([&] { return IsOpen("GameWinUI"); }, 8)) << Lines();
    auto* win = UIManager::Instance()->Find<GameWinUI>("GameWinUI");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Txt_DiamondCount->GetText(), "+7");
    const int multiple = win->MultipleCount();
    ASSERT_GE(multiple, 1);
    ASSERT_LE(multiple, 3);
    EXPECT_EQ(win->Txt_MultipleTip->GetText(), GameWinUI::GetMultipleStr(multiple));
    EXPECT_TRUE(host->Sent("ad_incentivied_gift_showbtn"));
    ASSERT_TRUE(Click("GameWinUI", "Btn_Double"));
    EXPECT_TRUE(host->Sent("click_win_ad_multi_" + std::to_string(multiple + 1)));
    WatchVideo();
    EXPECT_EQ(PlayerData::Instance().Diamond(), 7 + 7 * multiple);
    EXPECT_FALSE(IsOpen("GameWinUI"));
    WatchVideo();  // a second success: nothing more
    EXPECT_EQ(PlayerData::Instance().Diamond(), 7 + 7 * multiple);
    ASSERT_TRUE(NextLevelPlaying());
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 1}));
}

TEST_F(ResultScreensTest, ContinuingFromTheWinScreenAddsNothing) {
    BootDefault();
    StartPlay();
    JumpTo({0, 5});
    PlayerData::Instance().AddDiamond(7);
    Levels().AddLevelDiamond(7);
    ASSERT_TRUE(Shoot(90, 2)) << shootError;
    ASSERT_TRUE(RunUntil([&] { return IsOpen("GameWinUI"); }, 8));
    ASSERT_TRUE(Click("GameWinUI", "Btn_Continue"));
    WatchVideo();  // a stray success after the screen closed
    EXPECT_EQ(PlayerData::Instance().Diamond(), 7);
    EXPECT_TRUE(NextLevelPlaying());
}

TEST_F(ResultScreensTest, TheHudsSkipButtonSkipsTheLevelAfterItsVideo) {
    BootDefault();
    StartPlay();
    ASSERT_LE(Ball().Life(), 3);
    ASSERT_TRUE(Click("GameUI", "Btn_Skip")) << "shown with three balls or fewer";
    EXPECT_EQ(host->Count("showRewardVideoAD", "skip"), 1);
    WatchVideo();
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2}));
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    // A skip whose video ends after the level was won does not skip the next one.
    ASSERT_TRUE(Click("GameUI", "Btn_Skip"));
    ASSERT_TRUE(Win());
    WatchVideo();
    ASSERT_TRUE(NextLevelPlaying());
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 3}));
}

TEST_F(ResultScreensTest, TheSkipScreenSkipsAfterItsVideoOrClosesWithout) {
    BootDefault();
    StartPlay();
    UIManager::Instance()->Open("SkipUI");
    EXPECT_TRUE(host->Sent("ad_incentivied_skip_showbtn"));
    ASSERT_TRUE(Click("SkipUI", "Btn_SkipLv"));
    WatchVideo();
    EXPECT_FALSE(IsOpen("SkipUI"));
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2}));
    UIManager::Instance()->Open("SkipUI");
    ASSERT_TRUE(Click("SkipUI", "Btn_Continue"));
    EXPECT_FALSE(IsOpen("SkipUI"));
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2}));
}

}  // namespace
