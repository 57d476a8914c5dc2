// The reward offer screens in the real game scene with a host the test plays: the skin-shop
// window's three items (one price for the visit, a video item, closing when all are taken),
// its offer order, and an offer whose video ends when it no longer fits.

#include "game/config/SkinDataBase.h"
#include "game/economy/PlayerData.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinShopWD.h"
#include "game/economy/SurpriseSkinWD.h"
#include "game/ui/SkinShopUI.h"
#include "game/ui/SkinShopUI_SkinItem.h"
#include "game/ui/SurpriseSkinUI.h"
#include "game/ui/UIManager.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

using ad_testing::AdScenarioTest;

// Opens the skin shop and surprise skin windows through their managers, taps their items as a
// player would, and checks the result in the skin, diamond and screen state. A test boots the game
// first, and those that open a window also start play. Videos go to the test host, which answers
// nothing until the test calls Watched, and frames are run before the outcome is read. The moveOns
// counter shows how often a closed window let play go on.
class RewardOfferScreensTest : public AdScenarioTest {
protected:
    RewardWindowManager& Windows() { return RewardWindowManager::Instance(); }
    SkinManager& Skins() { return SkinManager::Instance(); }
    // Dereferences what Find returns, so call it only once the skin shop has been opened.
    SkinShopUI& Shop() { return *UIManager::Instance()->Find<SkinShopUI>(SkinShopUI::NAME); }
    // The window's continuation, counted.
    void CountContinuation() {
        Windows().SetCloseWindowCallback([this] { ++moveOns; });
    }
    int moveOns = 0;
};

TEST_F(RewardOfferScreensTest, TheSkinShopSellsThreeSkinsAtOnePriceAndClosesWhenAllAreTaken) {
    BootDefault();
    StartPlay();
    // Differs from the accepted call below only in the second number, so that number alone
    // decides.
    EXPECT_FALSE(Windows().ShowSkinShopWindow({1, 3})) << "only after a fifth sub level";
    CountContinuation();
    ASSERT_TRUE(Windows().ShowSkinShopWindow({1, 5}));
    ASSERT_TRUE(IsOpen("SkinShopUI"));
    // A copy taken at opening, so the later checks still know which skin stood at each index after
    // items are taken.
    const auto offer = SkinShopUI::RewardList();
    ASSERT_EQ(offer.size(), 3u);
    const ESkinType type = offer[0].skinType;
    const int price = Skins().GetRandomPrice(type);
    // Exactly two purchases: the balance goes from 2 * price to price to 0. If the second tap on
    // item 0 were charged as well, nothing would be left for item 1.
    PlayerData::Instance().AddDiamond(2 * price);
    std::vector<SkinShopUI_SkinItem*> items;
    for (const auto& ref : Shop().SkinItem) items.push_back(ref.Get());
    ASSERT_EQ(items[0]->ItemType, SkinShopUI_SkinItem::EItemType::Diamond);
    ASSERT_EQ(items[2]->ItemType, SkinShopUI_SkinItem::EItemType::AD);

    for (int i : {0, 1}) {
        items[static_cast<std::size_t>(i)]->ClickGet();
        items[static_cast<std::size_t>(i)]->ClickGet();  // a second tap takes nothing more
        RunFrames(1);
        EXPECT_TRUE(Skins().IsSkinUnlock(type, offer[static_cast<std::size_t>(i)].skinData->ID));
        EXPECT_EQ(Skins().GetCurSkinID(type), offer[static_cast<std::size_t>(i)].skinData->ID) << "worn";
        EXPECT_FALSE(items[static_cast<std::size_t>(i)]->GetObject().ActiveSelf()) << "the taken item goes";
        EXPECT_TRUE(IsOpen("GetAwardUI"));
        // Closed in each round, so that finding it open in the next round proves that purchase
        // opened it again.
        UIManager::Instance()->Close("GetAwardUI");
    }
    EXPECT_EQ(PlayerData::Instance().Diamond(), 0) << "both at the price the window opened with";
    // Two of three items taken must not close the window yet.
    EXPECT_EQ(moveOns, 0);

    items[2]->ClickGet();
    EXPECT_EQ(host->Count("showRewardVideoAD", "skinShop"), 1);
    // Posts the success message and then the ad's closing; the frames after it let both take
    // effect before the checks.
    host->Watched();
    RunFrames(3);
    EXPECT_TRUE(Skins().IsSkinUnlock(type, offer[2].skinData->ID));
    EXPECT_FALSE(IsOpen("SkinShopUI")) << "all three taken";
    EXPECT_EQ(moveOns, 1) << "play moves on once";
}

TEST_F(RewardOfferScreensTest, BuyingWithoutEnoughDiamondsShowsTheHintAndChangesNothing) {
    BootDefault();
    StartPlay();
    ASSERT_TRUE(Windows().ShowSkinShopWindow({1, 5}));
    SkinShopUI_SkinItem& item = *Shop().SkinItem[0].Get();
    const std::uint32_t id = item.SkinData()->ID;
    // One diamond short is the largest balance that must still be refused: at a price of 100 it
    // would be 99.
    PlayerData::Instance().AddDiamond(item.Price() - 1);
    item.ClickGet();
    RunFrames(1);
    EXPECT_FALSE(Skins().IsSkinUnlock(item.SkinTypeOf(), id));
    EXPECT_EQ(PlayerData::Instance().Diamond(), item.Price() - 1);
    EXPECT_TRUE(item.GetObject().ActiveSelf());
    EXPECT_TRUE(IsOpen("HintUI"));
}

// With the lower list L and the cur list C: [C0, L1, L0] for two or more in L, [C1, C0, L0] for
// one, [C2, C1, C0] for none.
TEST_F(RewardOfferScreensTest, TheSkinShopOfferTakesUpToTwoOfTheOthersAndReverses) {
    BootDefault();
    std::vector<RewardWindowSkinData> all;
    // The slices below reach up to index 12, so the ball table needs at least 13 records.
    for (const SkinDataBase* r : SkinManager::Records(ESkinType::Ball)) all.push_back({ESkinType::Ball, r});
    const auto ids = [](const std::vector<RewardWindowSkinData>& v) {
        std::vector<std::uint32_t> out;
        for (const auto& d : v) out.push_back(d.skinData->ID);
        return out;
    };
    // The two lists come from separate stretches of the table, so an ID in the result tells which
    // list it was taken from.
    const std::vector<RewardWindowSkinData> cur(all.begin(), all.begin() + 3), lower(all.begin() + 10, all.begin() + 13);
    const auto c = ids(cur), l = ids(lower);
    // Read backwards, the result is L0, L1, C0: lower skins first, at most two, then current ones
    // until there are three. L2 is left out.
    EXPECT_EQ(ids(SkinShopWD::MakeOffer(cur, lower)), (std::vector<std::uint32_t>{c[0], l[1], l[0]}));
    EXPECT_EQ(ids(SkinShopWD::MakeOffer(cur, {lower[0]})), (std::vector<std::uint32_t>{c[1], c[0], l[0]}));
    EXPECT_EQ(ids(SkinShopWD::MakeOffer(cur, {})), (std::vector<std::uint32_t>{c[2], c[1], c[0]}));
}

// A surprise skin's video that ends after its window was closed gives nothing.
TEST_F(RewardOfferScreensTest, AVideoThatNoLongerFitsGivesNothing) {
    BootDefault();
    StartPlay();
    SurpriseSkinWD& surprise = Windows().SurpriseSkin();
    surprise.Init();
    CountContinuation();
    ASSERT_TRUE(surprise.ShowRewardWindow());
    // Noted while the window is open, because the last checks run after it has been closed.
    const ESkinType type = SurpriseSkinUI::SkinType();
    const std::uint32_t id = SurpriseSkinUI::SkinData()->ID;
    auto* screen = UIManager::Instance()->Find<SurpriseSkinUI>(SurpriseSkinUI::NAME);
    screen->BtnEvnt_ADGet();
    EXPECT_EQ(host->Count("showRewardVideoAD", "skinFree"), 1);
    // Closing between the video's request and its answer is the case under test, so this must stay
    // before Watched.
    UIManager::Instance()->Close(SurpriseSkinUI::NAME);
    EXPECT_EQ(moveOns, 1) << "closing moves on";
    // The same answer and number of frames give the skin in the shop test, so a skin still locked
    // here is not a matter of waiting too briefly.
    host->Watched();
    RunFrames(3);
    EXPECT_FALSE(Skins().IsSkinUnlock(type, id)) << "the window was closed during its video";
    EXPECT_FALSE(IsOpen("GetAwardUI"));
}

}  // namespace
