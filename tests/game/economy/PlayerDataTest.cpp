// The diamond wallet: storage, events, refused spends, hints.

#include "game/economy/PlayerData.h"
#include "game/ui/HintManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Records each wallet event and each hint, so a test can check that nothing was raised as well as
// what was.
class PlayerDataTest : public testing_support::EngineTest {
protected:
    // Subscribes before any test calls Initialize, so an event raised while loading would be
    // caught too.
    PlayerDataTest() {
        PlayerData::Instance().OnDiamondChange.Subscribe([this](int n) {
            events.push_back(n);
            // The default of -1 marks "no entry yet", which a stored count of 0 could not be told
            // from otherwise.
            storedDuringEvent = engine->GetStore().GetInt("PLAYER_DIAMOND_KEY", -1);
        });
        // Assigned, not subscribed: this replaces whatever handler the hint manager had.
        HintManager::Instance().OnAddHint = [this](const std::string& s) { hints.push_back(s); };
    }
    PlayerData& Wallet() { return PlayerData::Instance(); }
    std::vector<int> events;
    std::vector<std::string> hints;
    int storedDuringEvent = 0;
};

TEST_F(PlayerDataTest, AFreshInstallationStartsWithNothing) {
    Wallet().Initialize();
    EXPECT_EQ(Wallet().Diamond(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PlayerDataTest, TheStoredCountIsRestoredAndNegativeOnesAreNotTrusted) {
    engine->GetStore().SetInt("PLAYER_DIAMOND_KEY", 42);
    Wallet().Initialize();
    EXPECT_EQ(Wallet().Diamond(), 42);
    EXPECT_TRUE(events.empty()) << "Initialize raises no event";
    engine->GetStore().SetInt("PLAYER_DIAMOND_KEY", -7);
    // Initialize can be repeated and reads the store afresh, so the 42 from before is replaced by
    // 0 and not kept.
    Wallet().Initialize();
    EXPECT_EQ(Wallet().Diamond(), 0);
}

TEST_F(PlayerDataTest, ChangesRaiseTheSignedAmountAndAreStoredAfterTheListeners) {
    Wallet().Initialize();
    Wallet().AddDiamond(10);
    EXPECT_EQ(events, std::vector<int>{10});
    EXPECT_EQ(storedDuringEvent, -1) << "written after the listeners ran";
    EXPECT_EQ(engine->GetStore().GetInt("PLAYER_DIAMOND_KEY"), 10);
    // Spending the exact balance is allowed and ends at 0; the event carries -10, the change and
    // not the new total.
    Wallet().ReduceDiamond(10);
    EXPECT_EQ(Wallet().Diamond(), 0);
    EXPECT_EQ(events, (std::vector<int>{10, -10}));
    // Reading with default -1 proves that the 0 was really written and is not just a missing
    // entry.
    EXPECT_EQ(engine->GetStore().GetInt("PLAYER_DIAMOND_KEY", -1), 0);
}

TEST_F(PlayerDataTest, IgnoredAmountsChangeNothing) {
    Wallet().Initialize();
    Wallet().AddDiamond(10);
    // Drops the event of the opening 10, so an empty list below means that the case itself was
    // silent.
    events.clear();
    struct Case {
        const char* what;
        // A pointer to member lets one table drive both operations on the same wallet.
        void (PlayerData::*op)(int);
        int amount;
    };
    const Case cases[] = {
        {"add 0", &PlayerData::AddDiamond, 0},         {"add -5", &PlayerData::AddDiamond, -5},
        {"spend 0", &PlayerData::ReduceDiamond, 0},    {"spend -5", &PlayerData::ReduceDiamond, -5},
        {"spend 11 of 10", &PlayerData::ReduceDiamond, 11},
    };
    // The wallet is not reset between cases. Each one relies on the previous having left it at 10,
    // as "spend 11 of 10" shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (Wallet().*c.op)(c.amount);
        EXPECT_EQ(Wallet().Diamond(), 10);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(hints.empty()) << "a refused spend shows no hint";
        EXPECT_EQ(engine->GetStore().GetInt("PLAYER_DIAMOND_KEY"), 10);
    }
}

TEST_F(PlayerDataTest, IsDiamondEnoughHintsOnlyWhenShortAndAsked) {
    Wallet().Initialize();
    Wallet().AddDiamond(10);
    // An amount equal to the balance is enough, so no hint appears even though one was asked for.
    EXPECT_TRUE(Wallet().IsDiamondEnough(10, true));
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(Wallet().IsDiamondEnough(11, false));
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(Wallet().IsDiamondEnough(11, true));
    // One hint in total: the call with false above added none, and the text has to match exactly.
    EXPECT_EQ(hints, std::vector<std::string>{"钻石不足"});
    EXPECT_EQ(Wallet().Diamond(), 10) << "asking changes nothing";
}

TEST_F(PlayerDataTest, TheCountSaturatesInsteadOfWrappingNegative) {
    Wallet().Initialize();
    const int max = std::numeric_limits<int>::max();
    // Leaves room for 5, so adding 100 stops at the maximum and the event reports 5. Plain int
    // addition would overflow here, which is undefined in C++.
    Wallet().AddDiamond(max - 5);
    Wallet().AddDiamond(100);
    EXPECT_EQ(Wallet().Diamond(), max);
    EXPECT_EQ(events.back(), 5) << "the event carries what was really added";
    events.clear();
    // Nothing fits any more, so the amount really added is 0 and no event is raised.
    Wallet().AddDiamond(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine->GetStore().GetInt("PLAYER_DIAMOND_KEY"), max);
}

}  // namespace
