// The chest screen in the real game scene: the keys a visit spends, the buttons the keys and
// awards left call for, closing with and without a watched key video after a third sub level,
// a key video that ends too late, "freeKeyPlus", a lid still opening when the screen closes,
// and an award asked for when none is left.

#include "game/core/ILevelIDHandler.h"
#include "game/economy/KeyManager.h"
#include "game/economy/PlayerData.h"
#include "game/ui/BoxUI.h"
#include "game/ui/BoxUI_BoxItem.h"
#include "tests/support/AdTestHost.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using testing_support::AdTestHost;

class BoxUITest : public testing_support::GameSceneTest {
protected:
    // Boots on `host` with `keys` held and the current level `level`, then opens the screen the
    // way a won level does.
    void OpenWith(int keys, LevelID level = LevelID(0, 1)) {
        auto h = std::make_unique<AdTestHost>();
        h->configInt = configInt;
        h->configBool = configBool;
        h->incentiveAd = incentiveAd;
        host = h.get();
        pendingHost = std::move(h);
        Boot();
        Levels().CurLvIDHandler->SetCurLevelID(level);
        KeyManager::Instance().KeyCounter.SetKeyCount(keys);
        ASSERT_TRUE(KeyManager::Instance().ShowKeyBoxUI());
        RunFrames(1);
        box = UIManager::Instance()->Find<BoxUI>(BoxUI::NAME);
        ASSERT_NE(box, nullptr);
    }
    bool ClickChest(int i) { return Click("BoxUI", "Box_" + std::to_string(i + 1)); }
    // Opens `n` chests from `first` on and waits until they show their awards.
    void OpenChests(int first, int n) {
        for (int i = first; i < first + n; ++i) ASSERT_TRUE(ClickChest(i)) << "chest " << i;
        RunSeconds(1);
    }
    bool Shown(const engine::ObjectRef<engine::Button>& b) const { return b && b->GetObject().ActiveInHierarchy(); }
    int Interstitials() const { return host->Count("loadAndShowInterstitialVideoAd", "success"); }
    int KeyVideos() const { return host->Count("showRewardVideoAD", "freeKey"); }

    // The host's answers for the next OpenWith.
    std::map<std::string, int, std::less<>> configInt;
    std::map<std::string, bool, std::less<>> configBool;
    bool incentiveAd = true;  // rewarded videos offered
    AdTestHost* host = nullptr;
    BoxUI* box = nullptr;
};

// The visit spends the three keys it uses: a fourth stays in the bag.
TEST_F(BoxUITest, OpeningSpendsThreeKeysAndKeepsTheRest) {
    OpenWith(4);
    EXPECT_EQ(KeyManager::Instance().KeyCounter.KeyCount(), 1);
    EXPECT_EQ(box->KeyCount(), 3);
    EXPECT_EQ(box->AwardsLeft(), 9);
    EXPECT_FALSE(Shown(box->Btn_Close)) << "no way out while keys are left";
    EXPECT_FALSE(Shown(box->Btn_AdGetKey));
}

// Out of keys after a third sub level: without a completed key video closing asks for the
// success interstitial, after one it does not. The close button waits "adFreeKeyLag" seconds.
TEST_F(BoxUITest, ClosingAfterSubLevelThreeAsksForTheInterstitialOnlyWithoutAWatchedVideo) {
    enum class Video { NotOffered, ClosedEarly, Failed, Watched };
    struct Case {
        const char* name;
        Video video;
        int keysAfter;
        int interstitials;
    };
    for (const Case& c : {Case{"no rewarded videos", Video::NotOffered, 0, 1}, Case{"video closed early", Video::ClosedEarly, 0, 1},
                          Case{"video failed", Video::Failed, 0, 1}, Case{"video watched", Video::Watched, 3, 0}}) {
        SCOPED_TRACE(c.name);
        configInt = {{"adFreeKeyLag", 2}};
        incentiveAd = c.video != Video::NotOffered;
        OpenWith(3, LevelID(0, 3));
        OpenChests(0, 3);
        ASSERT_EQ(box->KeyCount(), 0);
        EXPECT_EQ(Shown(box->Btn_AdGetKey), c.video != Video::NotOffered);
        EXPECT_FALSE(Shown(box->Btn_Close)) << "shown only after the delay";
        if (c.video != Video::NotOffered) {
            ASSERT_TRUE(Click("BoxUI", "Btn_AdGetKey"));
            EXPECT_EQ(KeyVideos(), 1);
            if (c.video == Video::ClosedEarly) host->ClosedEarly();
            if (c.video == Video::Failed) host->Failed();
            if (c.video == Video::Watched) host->Watched();
            RunFrames(3);
        }
        EXPECT_EQ(box->KeyCount(), c.keysAfter);
        if (c.video == Video::Watched) {
            EXPECT_FALSE(Shown(box->Btn_Close)) << "keys again: no way out";
            OpenChests(3, 3);
        }
        RunSeconds(2.1);
        ASSERT_TRUE(Shown(box->Btn_Close));
        ASSERT_TRUE(Click("BoxUI", "Btn_Close"));
        EXPECT_FALSE(UIManager::Instance()->IsOpening(BoxUI::NAME));
        EXPECT_EQ(Interstitials(), c.interstitials);
    }
}

// A key video asked for in one visit and ending after the screen closed gives nothing, not
// even to the next visit that is out of keys.
TEST_F(BoxUITest, AKeyVideoEndingAfterTheScreenClosedGivesNothing) {
    OpenWith(3);
    OpenChests(0, 3);
    ASSERT_TRUE(Click("BoxUI", "Btn_AdGetKey"));
    UIManager::Instance()->Close(BoxUI::NAME);
    KeyManager::Instance().KeyCounter.SetKeyCount(3);
    ASSERT_TRUE(KeyManager::Instance().ShowKeyBoxUI());
    RunFrames(1);
    OpenChests(0, 3);
    ASSERT_EQ(box->KeyCount(), 0);
    host->Watched();
    RunFrames(5);
    EXPECT_EQ(box->KeyCount(), 0);
    EXPECT_EQ(box->ShowAdCount(), 0);
    EXPECT_EQ(box->AwardsLeft(), 6);
}

// With "freeKeyPlus" a tap on a closed chest without keys asks for the video; without it the
// tap does nothing. Either way the chest stays shut.
TEST_F(BoxUITest, FreeKeyPlusTurnsATapWithoutKeysIntoTheKeyVideo) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "freeKeyPlus on" : "freeKeyPlus off");
        configBool = {{"freeKeyPlus", plus}};
        OpenWith(3);
        OpenChests(0, 3);
        ASSERT_TRUE(ClickChest(5));
        EXPECT_EQ(KeyVideos(), plus ? 1 : 0);
        EXPECT_FALSE(box->BoxList[5]->IsOpening());
        EXPECT_EQ(box->AwardsLeft(), 6);
        if (plus) {
            host->Watched();
            RunFrames(3);
            EXPECT_EQ(box->KeyCount(), 3);
        }
    }
}

// Closed while a lid still opens: its award is granted then, once, and never again later.
TEST_F(BoxUITest, ClosingWhileALidOpensGrantsThatAwardOnce) {
    OpenWith(3);
    const int before = PlayerData::Instance().Diamond();
    ASSERT_TRUE(ClickChest(0));
    ASSERT_TRUE(box->BoxList[0]->IsOpening());
    const BoxAwardData award = box->BoxList[0]->Data();
    ASSERT_EQ(award.BoxAwardType, EBoxAwardType::Diamond) << "slot 0 is never the best award";
    UIManager::Instance()->Close(BoxUI::NAME);
    EXPECT_EQ(PlayerData::Instance().Diamond(), before + award.Num);
    EXPECT_TRUE(box->BoxList[0]->IsOpened());
    RunSeconds(1.5);
    EXPECT_EQ(PlayerData::Instance().Diamond(), before + award.Num);
}

// Asked for an award when the nine are gone: the line the rules name, and nothing given.
TEST_F(BoxUITest, AnAwardAskedForWhenNoneIsLeftGivesNothing) {
    OpenWith(3);
    for (int i = 0; i < BoxUI::kBoxCount; ++i) ASSERT_TRUE(box->GetCurBoxAward().has_value());
    EXPECT_TRUE(Shown(box->Btn_Close)) << "nothing left: the way out at once";
    const int diamonds = PlayerData::Instance().Diamond();
    EXPECT_FALSE(box->GetCurBoxAward().has_value());
    EXPECT_NE(Lines(engine::LogLevel::Error).find(BoxUI::kAwardNull), std::string::npos);
    EXPECT_EQ(box->KeyCount(), 0);
    EXPECT_EQ(box->AwardsLeft(), 0);
    RunSeconds(1);
    EXPECT_EQ(PlayerData::Instance().Diamond(), diamonds);
}

}  // namespace
