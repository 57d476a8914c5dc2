// The HUD driven by the game: level numbers and the five-point strip, the completion banner's
// rating, the skip button's rule, the reset button's window after a shot, the tip under the
// finger, the channel button and the lucky-box slider.

#include "game/economy/IRewardWindowData.h"
#include "game/economy/LineStateManager.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUI_ProgressObj.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

using ad_testing::AdScenarioTest;
using testing_support::AdTestHost;

// Drives the HUD through whole game situations and reads back what its widgets show. A test boots
// the host, brings the game to a state by playing, jumping to a level or setting the ball count,
// and then checks texts, fills and visibility. The boot has to come first, because the helpers
// look the HUD up by name on each call and dereference the result unchecked. The parameterized
// suites derive from this fixture, so each of their rows boots a game of its own.
class GameUITest : public AdScenarioTest {
protected:
    GameUI& Hud() { return *UIManager::Instance()->Find<GameUI>("GameUI"); }
    // Collects the state names from the first point to the end point, so one comparison covers the
    // whole strip and its order.
    std::vector<std::string> Points() {
        std::vector<std::string> out;
        for (int i = 0; i < GameUI_ProgressObj::kPointCount; ++i) out.push_back(Hud().ProgressObj->PointState(i));
        return out;
    }
    // An empty reference counts as hidden, and so does a widget that is active itself but sits
    // under an inactive parent.
    bool Shown(const auto& ref) { return ref && ref->GetObject().ActiveInHierarchy(); }
};

TEST_F(GameUITest, LevelNumbersAndTheStripFollowTheLevel) {
    BootDefault();
    StartPlay();
    EXPECT_EQ(Hud().Txt_CurLv->GetText(), "1");
    EXPECT_EQ(Hud().Txt_NextLv->GetText(), "2");
    EXPECT_EQ(Points(), (std::vector<std::string>{"notPassed", "notPassed", "notPassed", "notPassed", "diamond"}));
    // The first part of a level id counts from 0 and the second from 1: {1, 3} shows as level 2
    // with 3 next, and sub levels 1 and 2 are passed while the third, being played, is not.
    JumpTo({1, 3});
    EXPECT_EQ(Hud().Txt_CurLv->GetText(), "2");
    EXPECT_EQ(Hud().Txt_NextLv->GetText(), "3");
    EXPECT_EQ(Points(), (std::vector<std::string>{"passed", "passed", "notPassed", "notPassed", "pixel"}));
    EXPECT_TRUE(Hud().Gobj_ProgressRoot->ActiveInHierarchy());
    // The end point is drawn at its picture's own size.
    const engine::Image* end = Hud().ProgressObj->Points[4].Get();
    const auto size = engine->GetResources().PngSize(end->Sprite());
    ASSERT_TRUE(size.has_value()) << end->Sprite();
    // The expected width is the picture's pixel width divided by the image's pixels per unit, so
    // it holds for whichever sprite the end point carries.
    EXPECT_FLOAT_EQ(end->GetComponent<engine::RectTransform>()->SizeDelta().x,
                    static_cast<float>(size->first) / end->PixelsPerUnit());
    Game::Instance()->NorToCha();
    RunFrames(2);
    EXPECT_FALSE(Hud().Gobj_ProgressRoot->ActiveInHierarchy()) << "no strip in challenge mode";
}

TEST_F(GameUITest, TheProgressFillFollowsTheTargetsAndEmptiesAtTheNextStart) {
    BootDefault();
    StartPlay();
    EXPECT_EQ(Hud().Img_LvProgress->FillAmount(), 0);
    ASSERT_TRUE(Win());
    // Compared exactly, so the fill has to end on precisely 1 and not merely close to it.
    EXPECT_EQ(Hud().Img_LvProgress->FillAmount(), 1);
    ASSERT_TRUE(NextLevelPlaying());
    EXPECT_EQ(Hud().Img_LvProgress->FillAmount(), 0);
}

// One row of the rating table. With five balls, 4 left rate 2, 3 left rate 1 and 2 left rate 0.
// The side effects cannot be told from the rating alone: a 0 for too few balls hides them, while
// the 0 of a challenge level shows them.
struct RatingCase {
    int ballCount, lifeLeft;
    bool diamondOrChallenge;
    int rating;
    bool sides;
};

class GameUIRatingTest : public GameUITest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(GameUIRatingTest, TheBannerRatesTheBallsLeft) {
    const RatingCase c = GetParam();
    BootDefault();
    StartPlay();
    // The special row is reached through challenge mode; no row here plays a diamond level.
    if (c.diamondOrChallenge) {
        Game::Instance()->NorToCha();
        RunFrames(2);
    }
    // Set after the level start and the mode switch, so that the banner rates this row's numbers.
    // The completion is then called directly, without a shot that could change the balls left.
    GameUI::SetBallCount(c.ballCount);
    Ball().SetLife(c.lifeLeft);
    Hud().LevelCompleted(Levels().CurLevel());
    EXPECT_TRUE(Hud().CompletedEff->ActiveInHierarchy());
    EXPECT_EQ(Hud().LastRating(), c.rating);
    // The rating doubles as the index into the completion pictures, so it must stay within that
    // array.
    EXPECT_EQ(Hud().Img_Complete->Sprite(), Hud().CompleteImg[c.rating]);
    EXPECT_EQ(Hud().CompletedEff_Left->ActiveSelf(), c.sides);
    EXPECT_EQ(Hud().CompletedEff_Right->ActiveSelf(), c.sides);
    RunSeconds(GameUI::kCompletedShowTime + 0.1);
    EXPECT_FALSE(Hud().CompletedEff->ActiveInHierarchy()) << "the banner lives 4 s";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameUIRatingTest,
                         ::testing::Values(RatingCase{5, 4, false, 2, true}, RatingCase{5, 3, false, 1, true},
                                           RatingCase{5, 2, false, 0, false}, RatingCase{5, 0, true, 0, true}));

// One row of the skip rule. The last two rows have a single ball left, so the count would allow
// the button and only the level kind or the missing ads can hide it.
struct SkipCase {
    const char* name;
    bool ads;     // includeAD and the rewarded-video switch
    int life;     // balls left when the ball is served
    bool diamond;
    bool shown;
};

class GameUISkipTest : public GameUITest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GameUISkipTest, SkipIsOfferedWithThreeBallsOrFewerInNormalLevels) {
    const SkipCase c = GetParam();
    BootWith([&](AdTestHost& h) { h.includeAd = c.ads; });
    StartPlay();
    if (c.diamond) JumpTo({0, 5});
    // Serving takes one ball, hence the extra one: for the row "three" the life is set to 4 and
    // stands at 3 when the button is decided.
    Ball().SetLife(c.life + 1);
    Levels().StartNextBall();
    EXPECT_EQ(Shown(Hud().Btn_Skip), c.shown);
}

// The row's name becomes part of the test's name, so GoogleTest needs it unique and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, GameUISkipTest,
                         ::testing::Values(SkipCase{"three", true, 3, false, true}, SkipCase{"four", true, 4, false, false},
                                           SkipCase{"diamondLevel", true, 1, true, false},
                                           SkipCase{"noAds", false, 1, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameUITest, ResetWorksFromAFifthOfASecondAfterTheShotUntilTheNextBall) {
    BootDefault();
    StartPlay();
    EXPECT_FALSE(Hud().Btn_Reset->Interactable()) << "before the shot";
    const int life = Ball().Life();
    // The click itself reports success even though the button is not interactable, so the
    // unchanged life is what proves that the press was ignored.
    ASSERT_TRUE(Click("GameUI", "Btn_Reset"));
    EXPECT_EQ(Ball().Life(), life) << "a press before the shot does nothing";
    ASSERT_TRUE(Shoot(270, 1.5f));  // away from the target
    // The two waits bracket the 0.2 second threshold: 0.1 s is still too early, and 0.1 + 0.15 =
    // 0.25 s is past it.
    RunSeconds(0.1);
    EXPECT_FALSE(Hud().Btn_Reset->Interactable());
    RunSeconds(0.15);
    EXPECT_TRUE(Hud().Btn_Reset->Interactable());
    ASSERT_TRUE(Click("GameUI", "Btn_Reset"));
    EXPECT_EQ(Ball().Life(), life - 1) << "the next ball, served at once";
    EXPECT_FALSE(Hud().Btn_Reset->Interactable());
    EXPECT_TRUE(host->Sent("func_resetting_clickbtn"));
}

TEST_F(GameUITest, TheTipHidesWhileTheFingerIsDown) {
    BootDefault();
    StartPlay();
    JumpTo({0, 2});
    EXPECT_TRUE(Hud().TipObj->ActiveInHierarchy());
    // The press is only queued here; the frame that follows delivers it to the HUD.
    engine->GetInput().QueuePointer(engine::PointerAction::Down, {540, 900});
    RunFrames(1);
    EXPECT_FALSE(Hud().TipObj->ActiveInHierarchy());
}

TEST_F(GameUITest, TheGameCollectionButtonIsForItsChannelOnly) {
    // The channel is set on the host before the game starts, which is why this test does not use
    // the default boot.
    BootWith([&](AdTestHost& h) { h.channel = "oppo"; });
    StartPlay();
    ASSERT_TRUE(Click("GameUI", "Btn_More"));
    EXPECT_EQ(host->Count("LeisureGameSubject"), 1);
}

// (The skill and aim-line buttons come with the tutorial: see GuideManagerTest.)
TEST_F(GameUITest, ButtonsWithoutTheirManagersOrChannelStayHidden) {
    BootDefault();  // channel ""
    StartPlay();
    EXPECT_FALSE(Shown(Hud().Btn_More));
}

// The line button: its icon and the not-yet-tried mark, then the countdown while the long line
// is granted, then the icon again once the grant has ended.
TEST_F(GameUITest, TheLineButtonShowsTheCountdownWhileTheLongLineIsGranted) {
    BootDefault();
    StartPlay();
    engine::SceneObject* icon = Hud().Btn_Line->GetObject().Find("Img_LineIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_FALSE(Hud().Gobj_Counting->ActiveSelf());
    EXPECT_TRUE(Shown(Hud().Img_LineNewUse));
    // Videos are counted relative to this value, so the free use is judged only by what the click
    // adds.
    const int videos = host->Count("showRewardVideoAD");
    ASSERT_TRUE(Click("GameUI", "Btn_Line"));
    EXPECT_EQ(host->Count("showRewardVideoAD"), videos);  // the first use is free
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_TRUE(Hud().Gobj_Counting->ActiveSelf());
    EXPECT_FALSE(Shown(Hud().Img_LineNewUse));
    const LineStateManager& line = *LineStateManager::Instance();
    EXPECT_EQ(Hud().Txt_LineTimer->GetText(), std::to_string(line.CountTimer()));
    EXPECT_FLOAT_EQ(Hud().Img_LineTimer->FillAmount(),
                    static_cast<float>(line.CountTimer()) / static_cast<float>(line.CountTimerMax()));
    // Pressed again while granted: nothing.
    ASSERT_TRUE(Click("GameUI", "Btn_Line"));
    EXPECT_EQ(host->Count("showRewardVideoAD"), videos);
    // One second beyond the full grant, so the countdown has surely reached 0 when the text is
    // read.
    RunSeconds(line.CountTimerMax() + 1.0);
    EXPECT_EQ(Hud().Txt_LineTimer->GetText(), "0");
    EXPECT_TRUE(Hud().Gobj_Counting->ActiveSelf());  // until the level state changes
    LineStateManager::Instance()->OnLevelStateChange(ELevelState::Playing);
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_FALSE(Hud().Gobj_Counting->ActiveSelf());
    EXPECT_EQ(Hud().Txt_LineTimer->GetText(), "");
    // The next use asks for a video.
    ASSERT_TRUE(Click("GameUI", "Btn_Line"));
    EXPECT_EQ(host->Count("showRewardVideoAD", "superAim"), 1);
}

class LuckyBoxOffer : public IRewardWindowData {
public:
    void Init() override {}
    bool HasReward() override { return true; }
    bool ShowRewardWindow() override { return false; }
};

TEST_F(GameUITest, TheLuckyBoxSliderShowsTheProgressOrHidesWithNothingToGive) {
    BootDefault();
    LuckyBoxOffer offer;
    LuckyGiftManager::Instance().SetLuckyBoxWindow(&offer);
    // Ten steps fill the slider: a count of 3 reads as 0.3 and 4 as 0.4.
    LuckyGiftManager::Instance().SetProgressCount(3);
    StartPlay();
    engine::SceneObject* lucky = Hud().GetObject().Find("LuckyBoxProgress");
    ASSERT_NE(lucky, nullptr);
    EXPECT_TRUE(lucky->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(lucky->GetComponent<engine::Slider>()->Value(), 0.3f);
    LuckyGiftManager::Instance().SetProgressCount(4);
    EXPECT_FLOAT_EQ(lucky->GetComponent<engine::Slider>()->Value(), 0.4f);
    // Takes the offer away before the local object goes out of scope. The slider is checked after
    // one more count change, which gives the HUD an occasion to refresh.
    LuckyGiftManager::Instance().SetLuckyBoxWindow(nullptr);
    LuckyGiftManager::Instance().SetProgressCount(5);
    EXPECT_FALSE(lucky->ActiveInHierarchy());
}

}  // namespace
