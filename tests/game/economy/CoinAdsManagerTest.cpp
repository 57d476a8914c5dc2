// The shop's daily diamond videos in the real game scene, with the shop's button bound as the
// shop binds it: ten videos a day with their cool-downs, the button hidden after the tenth, the
// day decided by the wall clock (a new year on the same day and month is a new day), and
// damaged stored values read as sound ones.

#include "engine/time/LocalDateTime.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/GameParams.h"
#include "game/economy/CoinAdsManager.h"
#include "game/economy/PlayerData.h"
#include "tests/support/AdTestHost.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LocalDateTime;

// For literals in this file only: the parse result is unwrapped without a check, so the text must
// be a well-formed date and time.
LocalDateTime At(std::string_view text) { return LocalDateTime::Parse(text).Value(); }

// Each test boots through BootOn, which puts the clock and the store in place before the manager
// reads them, then drives the manager directly and plays the ad platform's part through host.
// Effects are checked in four places: the manager's own values, the store, the bound widgets and
// the log.
class CoinAdsManagerTest : public testing_support::GameSceneTest {
protected:
    // One integer to seed in the store. The key is a view, so it must outlive the boot; the
    // manager's key constants do.
    struct Stored {
        std::string_view key;
        int value;
    };

    // Boots the game on `now` with `stored` in the store as start-up finds it.
    void BootOn(LocalDateTime now, std::vector<Stored> stored = {}) {
        auto h = std::make_unique<testing_support::AdTestHost>();
        // The raw pointer is taken before the move, since h is null afterwards; pendingHost holds
        // the ownership from then on.
        host = h.get();
        pendingHost = std::move(h);
        // Boot(false) holds back the first frame. The clock and the stored values have to be set
        // in that gap, because the frame run at the end is where start-up reads them; set later,
        // they would miss the day check.
        Boot(false);
        engine->GetClock().SetWallStart(now);
        for (const Stored& s : stored) engine->GetStore().SetInt(s.key, s.value);
        RunFrames(1);
    }

    CoinAdsManager& Ads() { return CoinAdsManager::Instance(); }

    // The shop's button and countdown, bound as the shop binds them.
    void BindButton() {
        engine::SceneObject* obj = Scene().CreateObject("Btn_GiftAD");
        button = obj->AddComponent<engine::Button>();
        timer = Scene().CreateObject("Txt_AdCountdown", obj)->AddComponent<engine::Text>();
        // Binding reports the current availability at once, so refreshes already holds one entry
        // when this returns.
        Ads().SetAdBtn(button, timer, [this](bool available) { refreshes.push_back(available); });
    }

    // One press of the button, and the video watched to its end.
    void WatchOne() {
        Ads().ClickSeeAD();
        // The press only asks for the video; the reward follows from the host's report that it was
        // watched, and the frames after it let that result reach the game.
        host->Watched();
        RunFrames(3);
    }

    // Counts warnings that contain the given text. Tests pass a store key, so a warning about
    // another key does not count.
    int Warnings(std::string_view text) const {
        int n = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level == engine::LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    testing_support::AdTestHost* host = nullptr;
    engine::Button* button = nullptr;
    engine::Text* timer = nullptr;
    // Every availability the manager reported, in order; cleared before a video so that only that
    // video's changes are compared.
    std::vector<bool> refreshes;
};

TEST_F(CoinAdsManagerTest, TenVideosADayEachFollowedByACoolDownAndTheTenthHidesTheButton) {
    BootOn(At("2027-03-04T12:00:00"));
    BindButton();
    ASSERT_TRUE(button->Interactable());
    ASSERT_EQ(refreshes, std::vector<bool>{true});
    // Taken from the game's parameters, so a retuned reward does not break the test. The check
    // that it is above zero keeps the balance comparisons from passing when nothing is granted.
    const int perVideo = static_cast<int>(ConfigManger::Instance().GameParam()->SeeADDiamond);
    ASSERT_GT(perVideo, 0);
    // Stops at nine because the tenth video behaves differently: it starts no cool-down and hides
    // the button.
    for (int video = 1; video <= 9; ++video) {
        refreshes.clear();
        const int before = PlayerData::Instance().Diamond();
        WatchOne();
        EXPECT_EQ(PlayerData::Instance().Diamond(), before + perVideo) << "video " << video;
        EXPECT_EQ(Ads().CurDaySeeCount(), video);
        EXPECT_EQ(engine->GetStore().GetInt(CoinAdsManager::key_SeeCoinADCount), video);
        // Cooling down: disabled, showing the time, and a press asks for nothing.
        EXPECT_FALSE(button->Interactable());
        EXPECT_EQ(timer->GetText(), "00:10");
        EXPECT_EQ(refreshes, std::vector<bool>{false});
        const int shown = host->Count("showRewardVideoAD");
        Ads().ClickSeeAD();
        EXPECT_EQ(host->Count("showRewardVideoAD"), shown);
        // The countdown starts at ten seconds: nine more leave 00:01, and a further 1.1 pass zero
        // with a margin for frame steps.
        RunSeconds(9.0);
        EXPECT_EQ(timer->GetText(), "00:01");
        EXPECT_EQ(engine->GetStore().GetInt(CoinAdsManager::key_CoinADTimer), 1);
        RunSeconds(1.1);
        EXPECT_EQ(timer->GetText(), "");
        EXPECT_TRUE(button->Interactable());
        // One report when the cool-down starts and one when it ends, with none for the seconds
        // between.
        EXPECT_EQ(refreshes, (std::vector<bool>{false, true}));
    }
    const int before = PlayerData::Instance().Diamond();
    WatchOne();
    EXPECT_EQ(PlayerData::Instance().Diamond(), before + perVideo);
    EXPECT_EQ(Ads().CurDaySeeCount(), 10);
    EXPECT_FALSE(button->GetObject().ActiveSelf());
    EXPECT_EQ(Ads().CurCDTimer(), 0);  // no cool-down after the last
    EXPECT_FALSE(Ads().CanSeeAd());
    // An eleventh press (the button is hidden, but a stray call) grants nothing.
    Ads().ClickSeeAD();
    // The host reports a finished video although none was due, so a reward paid on that report
    // alone would show up in the balance.
    host->Watched();
    RunFrames(3);
    EXPECT_EQ(PlayerData::Instance().Diamond(), before + perVideo);
    // Closing the shop unbinds the button and empties its text.
    Ads().ClearAdBtn();
    EXPECT_FALSE(Ads().HasAdBtn());
}

TEST_F(CoinAdsManagerTest, ACoolDownRunsWithTheShopClosedAndResumesAfterARestartOfTheSameDay) {
    // The stored date is the code of the boot day; with any other day the count and the cool-down
    // would both start again from zero.
    BootOn(At("2027-03-04T12:00:00"), {{CoinAdsManager::key_CoinADDate, 20270304},
                                       {CoinAdsManager::key_SeeCoinADCount, 3},
                                       {CoinAdsManager::key_CoinADTimer, 7}});
    EXPECT_EQ(Ads().CurDaySeeCount(), 3);
    EXPECT_EQ(Ads().CurCDTimer(), 7);
    // No button is bound yet, so the countdown must run without one.
    RunSeconds(7.1);
    EXPECT_EQ(Ads().CurCDTimer(), 0);
    EXPECT_TRUE(Ads().CanSeeAd());
    BindButton();
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(timer->GetText(), "");
}

struct DayCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int storedDate;
    const char* now;
    int expectedCount;
    bool warned;
};

class CoinAdsDayTest : public CoinAdsManagerTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(CoinAdsDayTest, TheStoredDayDecidesWhetherTheCountGoesOn) {
    const DayCase& c = GetParam();
    BootOn(At(c.now), {{CoinAdsManager::key_CoinADDate, c.storedDate},
                       {CoinAdsManager::key_SeeCoinADCount, 6},
                       {CoinAdsManager::key_CoinADTimer, 4}});
    EXPECT_EQ(Ads().CurDaySeeCount(), c.expectedCount);
    // The cool-down shares the fate of the count: on the same day the 4 seconds stay, as only one
    // frame has run, and on a new day both are zero.
    EXPECT_EQ(Ads().CurCDTimer(), c.expectedCount == 0 ? 0 : 4);
    // Whatever was stored, today's code is stored now.
    EXPECT_EQ(engine->GetStore().GetInt(CoinAdsManager::key_CoinADDate), CoinAdsManager::DateCode(At(c.now)));
    EXPECT_EQ(engine->GetStore().GetInt(CoinAdsManager::key_SeeCoinADCount), c.expectedCount);
    EXPECT_EQ(Warnings(CoinAdsManager::key_CoinADDate), c.warned ? 1 : 0) << Lines();
}

// SameDay and NextDay lie one second apart, on either side of midnight. SameDayOfAnotherMonth
// stores a date later than the clock's, and that also starts a new count. OlderCodeOfToday stores
// 2 + 101 = 103, which resets without a warning; only values that fit no known form warn.
INSTANTIATE_TEST_SUITE_P(
    Days, CoinAdsDayTest,
    ::testing::Values(DayCase{"SameDay", 20270102, "2027-01-02T23:59:59", 6, false},
                      DayCase{"NextDay", 20270102, "2027-01-03T00:00:00", 0, false},
                      DayCase{"SameDayAndMonthAYearLater", 20260102, "2027-01-02T10:00:00", 0, false},
                      DayCase{"SameDayOfAnotherMonth", 20270202, "2027-01-02T10:00:00", 0, false},
                      // The older form, day + 101 * month, is read as another day.
                      DayCase{"OlderCodeOfToday", 2 + 101 * 1, "2027-01-02T10:00:00", 0, false},
                      DayCase{"FreshInstallation", CoinAdsManager::kNoDate, "2027-01-02T10:00:00", 0, false},
                      DayCase{"NoDateAtAll", 20271340, "2027-01-02T10:00:00", 0, true},
                      DayCase{"Negative", -5, "2027-01-02T10:00:00", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadValueCase {
    const char* name;
    // The one stored value to spoil; it must be one of the three keys the test seeds, or nothing
    // is replaced.
    std::string_view key;
    int stored;
    int expectedCount;
    int expectedCoolDown;
};

class CoinAdsBadValueTest : public CoinAdsManagerTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(CoinAdsBadValueTest, AnOutOfRangeValueOfTodayIsReadAsTheNearestSoundOneWithOneWarning) {
    const BadValueCase& c = GetParam();
    // A sound set for today, of which the case replaces one value. The date stays valid, since a
    // new day would reset the other two and hide how they are read.
    std::vector<Stored> stored = {{CoinAdsManager::key_CoinADDate, 20270102},
                                  {CoinAdsManager::key_SeeCoinADCount, 2},
                                  {CoinAdsManager::key_CoinADTimer, 0}};
    for (Stored& s : stored)
        if (s.key == c.key) s.value = c.stored;
    BootOn(At("2027-01-02T10:00:00"), stored);
    EXPECT_EQ(Ads().CurDaySeeCount(), c.expectedCount);
    EXPECT_EQ(Ads().CurCDTimer(), c.expectedCoolDown);
    // The corrected value is written back too, so the store no longer holds the bad one.
    EXPECT_EQ(engine->GetStore().GetInt(c.key), c.key == CoinAdsManager::key_SeeCoinADCount ? c.expectedCount
                                                                                            : c.expectedCoolDown);
    EXPECT_EQ(Warnings(c.key), 1) << Lines();
    // A count read as the maximum gives nothing more today.
    const int before = PlayerData::Instance().Diamond();
    Ads().ClickSeeAD();
    host->Watched();
    // Waits out whatever cool-down was left, up to 10.1 seconds, so that a late grant would still
    // be seen.
    RunSeconds(c.expectedCoolDown + 0.1);
    if (c.expectedCount >= 10) EXPECT_EQ(PlayerData::Instance().Diamond(), before);
}

// Values are clamped to their range: 55 videos become 10 and a cool-down of 999999 becomes the
// full 10 seconds, while negatives become 0. The value not under test keeps its seed, a count of 2
// or a cool-down of 0.
INSTANTIATE_TEST_SUITE_P(
    Values, CoinAdsBadValueTest,
    ::testing::Values(BadValueCase{"NegativeCount", CoinAdsManager::key_SeeCoinADCount, -3, 0, 0},
                      BadValueCase{"CountAboveTheMaximum", CoinAdsManager::key_SeeCoinADCount, 55, 10, 0},
                      BadValueCase{"NegativeCoolDown", CoinAdsManager::key_CoinADTimer, -5, 2, 0},
                      BadValueCase{"HugeCoolDown", CoinAdsManager::key_CoinADTimer, 999999, 2, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinAdsDateCodeTest, EveryDateHasItsOwnCodeAndTheOlderFormIsNoDate) {
    // The code is year * 10000 + month * 100 + day, here 20270000 + 100 + 2.
    EXPECT_EQ(CoinAdsManager::DateCode(At("2027-01-02T00:00:00")), 20270102);
    EXPECT_NE(CoinAdsManager::DateCode(At("2027-01-02T00:00:00")), CoinAdsManager::DateCode(At("2028-01-02T00:00:00")));
    // 2024 is a leap year and 2023 is not, so the check has to know the calendar and not just
    // limit the day to 31.
    EXPECT_TRUE(CoinAdsManager::IsDateCode(20240229));
    EXPECT_FALSE(CoinAdsManager::IsDateCode(20230229));
    // The older form runs from 1 + 101 = 102 to 31 + 1212 = 1243, far below any eight-digit code,
    // so the two forms cannot be confused. The no-date value belongs to neither.
    for (int old : {CoinAdsManager::kNoDate, 1 + 101, 31 + 101 * 12}) {
        EXPECT_FALSE(CoinAdsManager::IsDateCode(old)) << old;
        EXPECT_EQ(CoinAdsManager::IsOldDateCode(old), old != CoinAdsManager::kNoDate) << old;
    }
}

}  // namespace
