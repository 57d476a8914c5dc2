// The skins in the real game scene: what a fresh player owns and wears, unlocking and its
// stored list, the shop's random price, the still-locked chest skins, stored values the tables
// no longer match, a table naming pictures or objects that are missing, and the award popup.

#include "engine/ui/RectTransform.h"
#include "game/ball/RollTheBall.h"
#include "game/config/ConfigManger.h"
#include "game/economy/PlayerData.h"
#include "game/economy/SkinManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetAwardUI.h"
#include "tests/support/GameScene.h"
#include "tools/tables/TableBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Ids = std::vector<std::uint32_t>;

// Drives the skin manager, the award popup and the HUD inside a booted game scene and checks them
// through the store, the log and the live scene objects. A test boots first, either plainly or
// with stored values or replaced tables put in place beforehand, because start-up is when those
// are read. It then changes skins through the manager and runs frames before looking at objects,
// since a replaced object can linger as a child until it is really removed. Ball IDs here run from
// 1 and tail IDs from 50, so tail 50 wears "tail_01" and tail 53 wears "tail_04".
class SkinManagerTest : public testing_support::GameSceneTest {
protected:
    SkinManager& Skins() { return SkinManager::Instance(); }
    // Boots with these stored values in place before start-up.
    void BootWithStore(const std::map<std::string, std::string>& strings, const std::map<std::string, int>& ints) {
        // The order matters: the engine must exist before its store can be written, and the first
        // frame must come after the writes, because the skins are loaded from the store during it.
        Boot(false);
        for (const auto& [k, v] : strings) engine->GetStore().SetString(k, v);
        for (const auto& [k, v] : ints) engine->GetStore().SetInt(k, v);
        RunFrames(1);
    }
    // Names of the live objects under a player ball parent ("SKin", "NormalTail").
    std::vector<std::string> Worn(const char* parent) {
        // A missing parent and a bare one both give an empty list. Children already marked for
        // destruction are skipped, so right after a swap the result names what stays rather than
        // what is leaving.
        std::vector<std::string> out;
        engine::SceneObject* p = Ball().GetObject().Find(parent);
        if (!p) return out;
        for (std::size_t i = 0; i < p->ChildCount(); ++i)
            if (!p->Child(i)->IsDestroyRequested()) out.push_back(p->Child(i)->Name());
        return out;
    }
    // Counts lines, not occurrences: a line holding the fragment twice counts once. The level must
    // match exactly, so an error is not found when asking for warnings.
    int CountLines(engine::LogLevel level, const std::string& fragment) {
        int n = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    // The lookup result is dereferenced unchecked, so the popup has to be opened before this is
    // called.
    GetAwardUI& Award() { return *UIManager::Instance()->Find<GetAwardUI>("GetAwardUI"); }
};

TEST_F(SkinManagerTest, AFreshPlayerOwnsAndWearsTheDefaultsOnce) {
    Boot();
    EXPECT_EQ(Skins().Manager(ESkinType::Ball).HasGotSkins, Ids{1});
    EXPECT_EQ(Skins().Manager(ESkinType::Tail).HasGotSkins, Ids{50});
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Ball), 1u);
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Tail), 50u);
    // One owned ball gives 1 * 100 + 200 = 300. The total further down, "2/40", adds the default
    // ball and the default tail over 20 balls and 20 tails.
    EXPECT_EQ(Skins().GetRandomPrice(ESkinType::Ball), 300);
    EXPECT_EQ(Skins().GetUnlockNumString(ESkinType::Ball), "1/20");
    EXPECT_EQ(Skins().GetAllUnlockNumString(), "2/40");
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"});
    EXPECT_EQ(Worn("NormalTail"), std::vector<std::string>{"tail_01"});
    // Nothing changed: a second refresh creates nothing.
    Skins().RefreshSkinObj();
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"});
    // Filling an empty store with the defaults is normal, so it must not be reported like a
    // damaged list.
    EXPECT_EQ(Lines(engine::LogLevel::Warning), "");
}

TEST_F(SkinManagerTest, WearingAnotherSkinChangesTheBallOnlyAtTheRefresh) {
    Boot();
    // Ball 3 is unlocked before it is worn, but tail 52 is not, and the refresh still shows it.
    // SetCurSkin does not insist on ownership; that check shows up when stored values are loaded
    // at start-up.
    Skins().UnlockSkin(ESkinType::Ball, 3, false);
    Skins().SetCurSkin(ESkinType::Ball, 3);
    Skins().SetCurSkin(ESkinType::Tail, 52);
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"}) << "SetCurSkin alone changes no object";
    // The choice is stored at once, before the refresh, so it would survive even if no object were
    // rebuilt.
    EXPECT_EQ(engine->GetStore().GetInt(SkinManager::kBallSkinKey), 3);
    Skins().RefreshSkinObj();
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_03"});
    EXPECT_EQ(Worn("NormalTail"), std::vector<std::string>{"tail_03"});
    // Ball 3 (the football) rolls by itself; ball 1 does not.
    EXPECT_TRUE(Ball().GetObject().Find("SKin")->GetComponent<RollTheBall>()->AutoRotate);
    // A clone ball of the skill is dressed the same, replacing what it wore.
    engine::SceneObject* clone = Scene().CreateObject("CloneSkinRoot");
    // The clone starts in ball_07 so that there is something to replace. A child count of 1 a
    // frame later proves the old model went away instead of staying under the new one.
    Skins().ClearSkinObjAndInstantiateNew(clone, "ball_07");
    Skins().RefreshSkillBall(clone);
    RunFrames(1);
    ASSERT_EQ(clone->ChildCount(), 1u);
    EXPECT_EQ(clone->Child(0)->Name(), "ball_03");
}

TEST(SkinPriceTest, TheRandomUnlockCostsAHundredPerOwnedSkinPlusTwoHundred) {
    struct Case {
        int unlocked, max, price;
    } cases[] = {{1, 20, 300}, {2, 20, 400}, {19, 20, 2100}, {20, 20, 0}, {21, 20, 0}, {0, 0, 0}};
    // With 19 of 20 owned the price is 1900 + 200 = 2100. At or above the maximum it is 0, which
    // means nothing is left to buy, and an empty table (0 of 0) gives 0 rather than 200.
    for (const Case& c : cases)
        EXPECT_EQ(SkinManager::RandomPrice(c.unlocked, c.max), c.price) << c.unlocked << "/" << c.max;
}

TEST(SkinListTest, StoredListsParseLeniently) {
    struct Case {
        const char* text;
        Ids ids;
        std::vector<std::string> bad;
    } cases[] = {
        {"1", {1}, {}},
        {"1,5,", {1, 5}, {}},
        {",,3,,3,", {3}, {}},
        {"x,4", {4}, {"x"}},
        {"-1,4294967295,4294967296", {4294967295u}, {"-1", "4294967296"}},
        {"7 ,8", {8}, {"7 "}},
        {"", {}, {}},
    };
    // Empty fields vanish silently and a repeated ID is kept once, while unreadable fields are
    // handed back as written. Nothing is trimmed, so "7 " is bad. 4294967295 is the largest 32-bit
    // ID; one more is rejected instead of wrapping round to 0.
    for (const Case& c : cases) {
        std::vector<std::string> bad;
        EXPECT_EQ(SkinManager::ParseList(c.text, &bad), c.ids) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
    }
}

TEST_F(SkinManagerTest, UnlockingStoresOnceAndAlwaysTellsTheListeners) {
    Boot();
    int unlocked = 0;
    std::vector<std::pair<ESkinType, std::uint32_t>> told;
    // One event carries no arguments and the other names the type and ID. Both are watched,
    // because a repeated unlock must reach both even though it leaves the store alone.
    Skins().UnlockCallback.Subscribe([&] { ++unlocked; });
    Skins().OnSkinUnlock.Subscribe([&](ESkinType t, std::uint32_t id) { told.emplace_back(t, id); });
    Skins().UnlockSkin(ESkinType::Ball, 5, false);
    // The stored form ends each ID with a comma, the last one included, which the parser accepts
    // as an empty field.
    EXPECT_EQ(engine->GetStore().GetString(SkinManager::kGotBallSkinKey), "1,5,");
    Skins().UnlockSkin(ESkinType::Ball, 5, false);
    EXPECT_EQ(engine->GetStore().GetString(SkinManager::kGotBallSkinKey), "1,5,");
    EXPECT_EQ(unlocked, 2);
    EXPECT_EQ(told.size(), 2u);
    // Rebuilds the owned list from the store, proving that the string written above reads back to
    // the same IDs.
    Skins().InitData();
    EXPECT_EQ(Skins().Manager(ESkinType::Ball).HasGotSkins, (Ids{1, 5}));
    // A skin the table does not have is refused and told to nobody.
    Skins().UnlockSkin(ESkinType::Ball, 999, false);
    EXPECT_EQ(unlocked, 2);
    EXPECT_EQ(CountLines(engine::LogLevel::Error, "no ball skin 999 to unlock"), 1);
    // IDs 1 and 5 are already owned and are unlocked again here. A list that took duplicates would
    // reach 22 entries instead of 20.
    for (std::uint32_t id = 1; id <= 20; ++id) Skins().UnlockSkin(ESkinType::Ball, id, false);
    EXPECT_EQ(Skins().GetRandomPrice(ESkinType::Ball), 0);
    EXPECT_EQ(Skins().GetUnlockNumString(ESkinType::Ball), "20/20");
    // 20 balls plus the one default tail make 21.
    EXPECT_EQ(Skins().GetAllUnlockNumString(), "21/40");
}

TEST_F(SkinManagerTest, ChestSkinsStayListedUntilUnlockedAndAreDrawnEvenly) {
    Boot();
    // Copies the IDs out on each call, so later unlocks that shrink the manager's lists cannot
    // disturb a result already taken.
    auto ids = [&](ESkinType t) {
        Ids out;
        for (const SkinDataBase* r : Skins().BoxSkins(t)) out.push_back(r->ID);
        return out;
    };
    EXPECT_EQ(ids(ESkinType::Ball), (Ids{4, 8, 12, 15, 19}));
    EXPECT_EQ(ids(ESkinType::Tail), (Ids{58, 61, 64, 67, 68}));
    Skins().UnlockSkin(ESkinType::Tail, 61, false);
    Skins().UnlockSkin(ESkinType::Ball, 5, false);  // not a chest skin: nothing leaves
    EXPECT_EQ(ids(ESkinType::Ball), (Ids{4, 8, 12, 15, 19}));
    EXPECT_EQ(ids(ESkinType::Tail), (Ids{58, 64, 67, 68}));
    // Down to two chest balls and one chest tail: each comes about a third of the time.
    for (std::uint32_t id : {4u, 8u, 12u}) Skins().UnlockSkin(ESkinType::Ball, id, false);
    for (std::uint32_t id : {58u, 64u, 67u}) Skins().UnlockSkin(ESkinType::Tail, id, false);
    std::map<std::uint32_t, int> drawn;
    // Left in the pool are balls 15 and 19 and tail 68. The assert stops the test before a null
    // record could be read.
    for (int i = 0; i < 3000; ++i) {
        ESkinType type;
        const SkinDataBase* r = nullptr;
        ASSERT_TRUE(Skins().GetBoxSkin(type, r));
        EXPECT_EQ(type, r->ID >= 50 ? ESkinType::Tail : ESkinType::Ball);
        ++drawn[r->ID];
    }
    EXPECT_EQ(drawn.size(), 3u);
    // An even draw over the joined pool gives about 1000 each. Picking the type first would give
    // tail 68 about 1500 and each ball about 750, well outside the margin. The standard deviation
    // is about 26, so 100 leaves ample room for chance.
    for (const auto& [id, n] : drawn) EXPECT_NEAR(n, 1000, 100) << id;
    for (std::uint32_t id : {15u, 19u}) Skins().UnlockSkin(ESkinType::Ball, id, false);
    Skins().UnlockSkin(ESkinType::Tail, 68, false);
    // Starts as Tail so that the check for Ball below shows the failed call writes the type as
    // well.
    ESkinType type = ESkinType::Tail;
    const SkinDataBase* r = nullptr;
    EXPECT_FALSE(Skins().GetBoxSkin(type, r));
    EXPECT_EQ(type, ESkinType::Ball);
    EXPECT_EQ(r, nullptr);
    // The lists start from the store: after a rebuild the unlocked chest skins stay out.
    Skins().InitData();
    EXPECT_TRUE(ids(ESkinType::Ball).empty());
}

TEST_F(SkinManagerTest, StoredSkinsTheTableNoLongerHasAreDroppedWithOneWarningEach) {
    // In the ball list 99 is a readable number without a record and "x" is no number at all; both
    // are covered by a single warning. The default 1 is absent and has to be put back.
    BootWithStore({{"GOT_BALL_SKIN_KEY", "5,99,x,"}, {"GOT_TAIL_SKIN_KEY", "50,53,"}},
                  {{"BALL_SKIN_KEY", 99}, {"TAIL_SKIN_KEY", 53}});
    EXPECT_EQ(Skins().Manager(ESkinType::Ball).HasGotSkins, (Ids{1, 5})) << "the default back at the front";
    // The repaired list is written back, so the next start would read a sound value.
    EXPECT_EQ(engine->GetStore().GetString(SkinManager::kGotBallSkinKey), "1,5,");
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Ball), 1u);
    EXPECT_EQ(engine->GetStore().GetInt(SkinManager::kBallSkinKey), 1);
    // The quotation marks belong to the fragment. Without the opening one, "BALL_SKIN_KEY" would
    // also match inside "GOT_BALL_SKIN_KEY" and the two warnings could not be told apart.
    EXPECT_EQ(CountLines(engine::LogLevel::Warning, "\"GOT_BALL_SKIN_KEY\""), 1) << Lines();
    EXPECT_EQ(CountLines(engine::LogLevel::Warning, "\"BALL_SKIN_KEY\" = 99"), 1) << Lines();
    // The tail was sound: worn and kept as stored, without a word.
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Tail), 53u);
    EXPECT_EQ(CountLines(engine::LogLevel::Warning, "TAIL"), 0) << Lines();
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"});
    EXPECT_EQ(Worn("NormalTail"), std::vector<std::string>{"tail_04"});
}

TEST_F(SkinManagerTest, AWornSkinThatWasNeverUnlockedGivesWayToTheDefault) {
    // Ball 7 does have a record, so the missing ownership alone makes it fall back to 1.
    BootWithStore({{"GOT_BALL_SKIN_KEY", "1,"}}, {{"BALL_SKIN_KEY", 7}});
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Ball), 1u);
    EXPECT_EQ(CountLines(engine::LogLevel::Warning, "\"BALL_SKIN_KEY\" = 7"), 1) << Lines();
}

// A table naming an object and an icon that are not there: one error line naming the skin, and
// wearing it shows the default look.
TEST_F(SkinManagerTest, ASkinWithoutItsObjectOrIconIsReportedAndShowsTheDefaultLook) {
    std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "data/tables/BallSkin.csv");
    std::stringstream csv;
    csv << in.rdbuf();
    std::string text = csv.str();
    const std::string from = "3,icon_ball_03,ball_03,";
    // Stops here if the table's row has changed or the file could not be read. Otherwise replace
    // would get npos as its position and throw.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "3,icon_gone,ball_gone,");
    auto table = TableBuilder::Build("BallSkin", text, "BallSkin.csv");
    ASSERT_TRUE(table) << table.Error();
    const auto& bytes = table.Value().bytes;
    // The length is passed explicitly because binary table data may hold zero bytes, which would
    // cut off a plain C string. The overlay must be in place before booting, when the table is
    // loaded.
    Overlay("Config/BallSkin.bytes", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    BootWithStore({{"GOT_BALL_SKIN_KEY", "1,3,"}}, {{"BALL_SKIN_KEY", 3}});
    EXPECT_EQ(CountLines(engine::LogLevel::Error, "ball skin 3 "), 1) << Lines();
    // Both missing assets belong to one line: the skin is reported once, not once for the picture
    // and again for the object.
    EXPECT_EQ(CountLines(engine::LogLevel::Error, "SkinManager"), 1) << Lines();
    EXPECT_NE(Lines().find("visual object \"ball_gone\" and icon \"icon_gone\""), std::string::npos) << Lines();
    // Ownership depends on the table record, not on its assets. The ID therefore stays 3 while the
    // scene shows ball_01.
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Ball), 3u) << "still owned and worn";
    RunFrames(1);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"});
    EXPECT_EQ(SkinManager::LoadSkinIcon("icon_gone"), "");
    // The game goes on: play starts.
    TapField();
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

TEST_F(SkinManagerTest, ADefaultSkinMissingFromItsTableGivesWayToTheFirstRecordOnce) {
    std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "data/tables/GameParams.csv");
    std::stringstream csv;
    csv << in.rdbuf();
    std::string text = csv.str();
    // The neighbouring values make the match specific; only the 1, the default ball ID, becomes
    // 999, and the default tail 50 stays as it was.
    const std::string from = ",60,1,50,";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), ",60,999,50,");
    auto table = TableBuilder::Build("GameParams", text, "GameParams.csv");
    ASSERT_TRUE(table) << table.Error();
    const auto& bytes = table.Value().bytes;
    Overlay("Config/GameParams.bytes", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Boot();
    RunFrames(1);
    // The later results equal those of a normal start, because the first ball record is ID 1. This
    // line is what shows that the fallback was taken, and that it was reported once despite the
    // extra frame.
    EXPECT_EQ(CountLines(engine::LogLevel::Error, "default ball skin 999"), 1) << Lines();
    EXPECT_EQ(Skins().Manager(ESkinType::Ball).HasGotSkins, Ids{1});
    EXPECT_EQ(Skins().GetCurSkinID(ESkinType::Ball), 1u);
    EXPECT_EQ(Worn("SKin"), std::vector<std::string>{"ball_01"});
}

// --- the award popup ------------------------------------------------------------------------

TEST_F(SkinManagerTest, TheAwardPopupShowsASkinOrDiamondsAndRunsItsCallbackOnce) {
    Boot();
    int closed = 0;
    // An unlock with the tip opens it on the skin.
    Skins().UnlockSkin(ESkinType::Tail, 55, true);
    // Set after the popup is already open and still run, so the callback is looked up at closing
    // time rather than at opening.
    GetAwardUI::SetCloseCallback([&] { ++closed; });
    ASSERT_TRUE(UIManager::Instance()->IsOpening("GetAwardUI"));
    EXPECT_FALSE(Award().Gobj_DiamondObj->ActiveSelf());
    ASSERT_TRUE(Award().Img_SkinIcon->GetObject().ActiveSelf());
    // Tail IDs start at 50, so 55 is the sixth tail and its icon ends in 06.
    EXPECT_EQ(Award().Img_SkinIcon->Sprite(), "Image/Icon/icon_tail_06");
    EXPECT_EQ(Award().Txt_Name->GetText(), ConfigManger::Instance().TailSkin().Find(55)->Name);
    // It pops in: small at first, full size shortly after.
    EXPECT_LT(Award().Panel->GetTransform().LocalScale().x, 0.5f);
    // Lets the pop-in finish before the size is compared and the button is clicked.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Award().Panel->GetTransform().LocalScale().x, 1.0f);
    ASSERT_TRUE(Click("GetAwardUI", "Btn_Close"));
    EXPECT_FALSE(UIManager::Instance()->IsOpening("GetAwardUI"));
    EXPECT_EQ(closed, 1);

    // The award is set before opening, as the popup's content is checked straight after Open with
    // no frame in between. It must also clear the skin picture and name left from the first
    // showing.
    GetAwardUI::SetDiamondAward(200);
    UIManager::Instance()->Open("GetAwardUI");
    EXPECT_TRUE(Award().Gobj_DiamondObj->ActiveSelf());
    EXPECT_EQ(Award().Txt_Diamond->GetText(), "200");
    EXPECT_FALSE(Award().Img_SkinIcon->GetObject().ActiveSelf());
    EXPECT_EQ(Award().Txt_Name->GetText(), "");
    RunSeconds(0.5);
    ASSERT_TRUE(Click("GetAwardUI", "Btn_Close"));
    EXPECT_EQ(closed, 1) << "a close without a new callback runs nothing";
}

TEST_F(SkinManagerTest, AClosingCallbackMayOpenThePopupAgainWithItsOwn) {
    Boot();
    std::vector<int> order;
    GetAwardUI::SetDiamondAward(100);
    // The stored callback has to be taken out before it runs. If it were cleared afterwards, the
    // inner one set here would be wiped and the order would end at {1}.
    GetAwardUI::SetCloseCallback([&] {
        order.push_back(1);
        GetAwardUI::SetDiamondAward(300);
        GetAwardUI::SetCloseCallback([&] { order.push_back(2); });
        UIManager::Instance()->Open("GetAwardUI");
    });
    UIManager::Instance()->Open("GetAwardUI");
    UIManager::Instance()->Close("GetAwardUI");
    // The first close must be complete before the callback runs; otherwise finishing it would shut
    // the popup that the callback has just opened.
    EXPECT_TRUE(UIManager::Instance()->IsOpening("GetAwardUI"));
    EXPECT_EQ(Award().Txt_Diamond->GetText(), "300");
    UIManager::Instance()->Close("GetAwardUI");
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// --- the HUD's skin count and notice --------------------------------------------------------

TEST_F(SkinManagerTest, TheHudCountsSkinsAndNoticesAnAffordableOne) {
    Boot();
    TapField();
    GameUI& hud = *UIManager::Instance()->Find<GameUI>("GameUI");
    EXPECT_EQ(hud.Txt_SkinCount->GetText(), "2/40");
    EXPECT_FALSE(hud.Img_SkinNotice->GetObject().ActiveSelf());
    EXPECT_TRUE(hud.Btn_Skin->GetObject().ActiveSelf()) << "the skin button opens the shop";
    Skins().UnlockSkin(ESkinType::Ball, 2, false);
    // No frame is run between the unlock and this check, so the HUD must update from the unlock
    // itself and not from a per-frame poll.
    EXPECT_EQ(hud.Txt_SkinCount->GetText(), "3/40");
    // Two balls owned: a random ball costs 400, a random tail (one owned) 300.
    PlayerData::Instance().AddDiamond(299);
    EXPECT_FALSE(hud.Img_SkinNotice->GetObject().ActiveSelf());
    PlayerData::Instance().AddDiamond(101);
    EXPECT_TRUE(hud.Img_SkinNotice->GetObject().ActiveSelf());
    EXPECT_EQ(hud.NoticeShopPage(), ESkinType::Ball) << "the ball page first when both are affordable";
    // Spending below the price leaves the notice up until the skin button is pressed.
    PlayerData::Instance().ReduceDiamond(400);
    EXPECT_TRUE(hud.Img_SkinNotice->GetObject().ActiveSelf());
    // Every ball owned (price 0): the tail's 300 decides, and the shop opens on its page.
    for (std::uint32_t id = 1; id <= 20; ++id) Skins().UnlockSkin(ESkinType::Ball, id, false);
    // The balance was back at 0, so 300 just pays for a tail. The ball price of 0 must be read as
    // sold out; treated as affordable, it would keep choosing the ball page.
    PlayerData::Instance().AddDiamond(300);
    EXPECT_EQ(hud.NoticeShopPage(), ESkinType::Tail);
}

}  // namespace
