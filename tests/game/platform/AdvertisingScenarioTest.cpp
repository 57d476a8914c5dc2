// The advertising policy through the real start-up: when the banner starts, when a won or lost
// level is followed by an interstitial, and the rewarded-video contract every reward button
// goes through (one pending request, one success for one request, nothing for a video that
// was not watched).

#include "game/platform/AdController.h"
#include "game/platform/GameADManager.h"
#include "game/ui/HintUI.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

using ad_testing::AdScenarioTest;
using testing_support::AdTestHost;

// Passed to Count with a placement ("failed" or "success") where a test follows one kind, and
// alone where no interstitial at all may have been asked for.
constexpr const char* kShowInterstitial = "loadAndShowInterstitialVideoAd";

TEST_F(AdScenarioTest, BannerStartsAtStartUpWithTheDefaultsAndOnlyOnce) {
    BootDefault();
    // Checked before StartPlay, so booting alone has to start the banner, without the tap that
    // starts play.
    EXPECT_EQ(host->Count("openBannerADBottom", "main"), 1);
    StartPlay();
    ASSERT_TRUE(Win());
    ASSERT_TRUE(NextLevelPlaying());
    EXPECT_EQ(host->Count("openBannerADBottom"), 1) << "the policy starts it once per run";
}

TEST_F(AdScenarioTest, BannerWaitsForItsLevelCount) {
    // BootWith applies this to the host before Boot, so the limit is already in place when the
    // start-up decides about the banner.
    BootWith([](AdTestHost& h) { h.configInt["adMainLimit"] = 3; });
    EXPECT_EQ(host->Count("openBannerADBottom"), 0);
    StartPlay();
    JumpTo({0, 2});
    ASSERT_TRUE(Win());
    EXPECT_EQ(host->Count("openBannerADBottom"), 0) << "level count 2";
    ASSERT_TRUE(NextLevelPlaying());
    // Nothing is checked between entering the third level and winning it, so the banner may start
    // at either moment.
    ASSERT_TRUE(Win());
    EXPECT_EQ(host->Count("openBannerADBottom", "main"), 1) << "level count 3";
}

TEST_F(AdScenarioTest, FailureInterstitialOncePerLevelUntilAnotherLevelFails) {
    BootDefault();
    StartPlay();
    Lose();
    EXPECT_EQ(host->Count(kShowInterstitial, "failed"), 1);
    EXPECT_TRUE(host->Sent("ad_interstitial_video_failed"));
    ASSERT_TRUE(Click("GameOverUI", "Btn_Continue")) << "restart";
    // Lose only gives up balls while the level is Playing and then expects Fail. The restart
    // therefore has to take effect first, or the Fail left from the first loss would be accepted
    // as a second one.
    RunFrames(2);
    Lose();
    EXPECT_EQ(host->Count(kShowInterstitial, "failed"), 1) << "the same level failed again";
    ASSERT_TRUE(Click("GameOverUI", "Btn_Continue"));
    JumpTo({0, 2});
    Lose();
    EXPECT_EQ(host->Count(kShowInterstitial, "failed"), 2) << "another level failed";
}

TEST_F(AdScenarioTest, NoInterstitialWhenTheHostIncludesNoAdsButTheEventIsSent) {
    BootWith([](AdTestHost& h) { h.includeAd = false; });
    StartPlay();
    Lose();
    EXPECT_EQ(host->Count(kShowInterstitial), 0);
    // The event goes out on a failed level whether or not an ad can be shown, so a test that needs
    // to know about the ad itself has to count the host call.
    EXPECT_TRUE(host->Sent("ad_interstitial_video_failed"));
}

TEST_F(AdScenarioTest, SuccessInterstitialAfterSubLevelThreeWithItsCooldown) {
    BootDefault();
    StartPlay();
    ASSERT_TRUE(Win());  // 0-1
    // Longer than the completion delay checked below, so a count of 0 means that none is coming,
    // not that it is still waiting.
    RunSeconds(2.6);
    EXPECT_EQ(host->Count(kShowInterstitial), 0) << "only sub level 3 is followed by one";
    JumpTo({0, 3});
    ASSERT_TRUE(Win());
    // Brackets the delay: nothing after 2.4 s, one after 2.4 + 0.2 = 2.6 s, counted from when Win
    // sees the level succeed.
    RunSeconds(2.4);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 0) << "not before the completion delay";
    RunSeconds(0.2);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 1);
    // Another sub level 3 within the 60 s cooldown: none.
    ASSERT_TRUE(NextLevelPlaying());
    JumpTo({1, 3});
    ASSERT_TRUE(Win());
    RunSeconds(2.6);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 1);
    // Once the minute is over, the next one shows.
    ASSERT_TRUE(NextLevelPlaying());
    // The full 60 s are run on top of the time the steps since the last interstitial took, so the
    // cooldown is over however long those were.
    RunSeconds(60);
    JumpTo({0, 3});
    ASSERT_TRUE(Win());
    RunSeconds(2.6);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 2);
}

TEST_F(AdScenarioTest, SuccessPlusShowsOneAfterTheFirstLevelWithoutStartingTheCooldown) {
    BootWith([](AdTestHost& h) { h.configBool["successPlus"] = true; });
    StartPlay();
    ASSERT_TRUE(Win());
    RunSeconds(2.6);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 1);
    // The interstitial after 0-1 has just been counted, yet another is still allowed. An ordinary
    // one after sub level 3 would have started the cooldown.
    EXPECT_TRUE(AdController::Instance()->SuccessAdCanShow());
    ASSERT_TRUE(NextLevelPlaying());
    JumpTo({0, 3});
    ASSERT_TRUE(Win());
    RunSeconds(2.6);
    EXPECT_EQ(host->Count(kShowInterstitial, "success"), 2) << "sub level 3 right after: no cooldown ran";
}

// The rewarded-video contract, seen from a requester.
class RewardedVideoTest : public AdScenarioTest {
protected:
    void SetUp() override {
        BootDefault();
        StartPlay();
    }
    // Asks for a video of `type`; the callback records the names it was called with.
    bool Ask(AwardAdType type, std::vector<std::string>& got, bool needTip = true) {
        // The callback holds `got` by reference, so the vector must outlive the request. True
        // means that the request was taken, not that a video is showing: with includeAd off it is
        // still true.
        return AdController::Instance()->ShowIncentivizedAd([&got](const std::string& name) { got.push_back(name); },
                                                            type, needTip);
    }
};

TEST_F(RewardedVideoTest, AWatchedVideoCallsTheRequesterOnceWithItsPlacement) {
    std::vector<std::string> got;
    ASSERT_TRUE(Ask(AwardAdType::skip, got));
    EXPECT_EQ(host->Count("showRewardVideoAD", "skip"), 1);
    host->Watched();
    RunFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"skip"});
    // AD_Finish_ first, then the placement's succeed event.
    const auto events = host->Events();
    const auto finish = std::find(events.begin(), events.end(), "AD_Finish_skip");
    ASSERT_NE(finish, events.end());
    EXPECT_EQ(std::find(finish, events.end(), "ad_incentivied_skip_succeed") - finish, 1);
    host->Watched();  // a second success for the same video
    RunFrames(1);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(RewardedVideoTest, ALaterRequestReplacesThePendingOne) {
    std::vector<std::string> first, second;
    ASSERT_TRUE(Ask(AwardAdType::skip, first));
    // Also answers true while the skip request is pending. The replaced requester is dropped
    // without a call, so it can't rely on hearing how its request ended.
    ASSERT_TRUE(Ask(AwardAdType::gift, second));
    host->Watched();
    RunFrames(1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"gift"});
}

TEST_F(RewardedVideoTest, AVideoClosedEarlyOrFailedGrantsNothingNowOrLater) {
    // Both endings run in one game, so the second pass also shows that a video closed early
    // doesn't block the next request.
    for (bool closed : {true, false}) {
        std::vector<std::string> got;
        ASSERT_TRUE(Ask(AwardAdType::skill, got));
        closed ? host->ClosedEarly() : host->Failed();
        RunFrames(1);
        // The request has to be gone one frame after the video ends; a success arriving later then
        // has no requester to reach.
        EXPECT_FALSE(AdController::Instance()->PendingPlacement().has_value());
        host->Post({"ShowAwardVideoCallBack", ""});  // stray, after the end
        RunFrames(1);
        EXPECT_TRUE(got.empty()) << (closed ? "closed early" : "failed");
    }
}

TEST_F(RewardedVideoTest, NoVideoReadyAnswersFalseWithTheHintOnce) {
    host->videoReady = false;
    std::vector<std::string> got;
    EXPECT_FALSE(Ask(AwardAdType::revive, got));
    EXPECT_EQ(host->Count("showRewardVideoAD"), 0);
    RunFrames(1);
    auto* hint = UIManager::Instance()->Find<HintUI>("HintUI");
    ASSERT_NE(hint, nullptr);
    // A hint without Content compares as an empty text, so the test fails with a message instead
    // of reading through null.
    EXPECT_EQ(hint->Content ? hint->Content->GetText() : "", "广告尚在准备中");
    EXPECT_FALSE(Ask(AwardAdType::revive, got, false));
    // Neither refused request may stay pending, or this success would reach its callback and fill
    // `got`.
    host->Watched();
    RunFrames(1);
    EXPECT_TRUE(got.empty());
}

TEST_F(RewardedVideoTest, ASuccessWithNoVideoShowingGrantsNothing) {
    std::vector<std::string> got;
    host->includeAd = false;  // the request is taken, but no video is shown
    ASSERT_TRUE(Ask(AwardAdType::skip, got));
    EXPECT_EQ(host->Count("showRewardVideoAD"), 0);
    host->Watched();
    RunFrames(1);
    EXPECT_TRUE(got.empty());
}

TEST_F(RewardedVideoTest, AnAdCloseAsksForTheBannerFiveSecondsLaterUnlessItIsClicked) {
    // Start-up has already asked for the banner, so the checks below count from here.
    const int before = host->Count("openBannerADBottom");
    host->Post({"ADClose", "interstitial", "Main"});
    RunSeconds(4.9);
    EXPECT_EQ(host->Count("openBannerADBottom"), before);
    // 4.9 + 0.2 = 5.1 s after the close, just past the five second wait.
    RunSeconds(0.2);
    EXPECT_EQ(host->Count("openBannerADBottom"), before + 1);
    // Starts a second wait, which the click one second later replaces with a request at once.
    host->Post({"ADClose", "interstitial", "Main"});
    RunSeconds(1);
    host->Post({"OnClickBanner", "", "Main"});
    RunFrames(1);
    EXPECT_EQ(host->Count("openBannerADBottom"), before + 2) << "at once";
    // Now 6 s after the second close, past the end of its wait. Had the click left that wait
    // running, the count would be before + 3.
    RunSeconds(5);
    EXPECT_EQ(host->Count("openBannerADBottom"), before + 2) << "the waiting request was cancelled";
}

}  // namespace
