// Keys and level boxes: the stored counters, when the key manager says an item is due, the host
// frequencies and start levels, the box reward list, and what survives a restart.

#include "game/core/ILevelIDHandler.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/KeyManager.h"
#include "game/economy/LuckyGiftManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::GameSceneTest;
using testing_support::TempDir;

// Answers "GetConfigInt" by key; everything else with nothing.
class ConfigHost : public engine::IHost {
public:
    // The map uses the transparent comparator and is moved in, so each case can pass its values as
    // a short literal.
    explicit ConfigHost(std::map<std::string, int, std::less<>> values) : _values(std::move(values)) {}
    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override {
        // An empty HostValue means "not configured". A call with another method name, without
        // arguments or with a first argument that is not a string gets the same answer as an
        // unknown key, so the manager falls back on its defaults.
        if (method != "GetConfigInt" || args.empty() || !std::holds_alternative<std::string>(args[0])) return {};
        auto it = _values.find(std::get<std::string>(args[0]));
        return it == _values.end() ? engine::HostValue{} : engine::HostValue{it->second};
    }

private:
    std::map<std::string, int, std::less<>> _values;
};

struct Window : IRewardWindowData {
    explicit Window(bool offering) : offers(offering) {}
    void Init() override { ++inits; }
    bool HasReward() override { return offers; }
    bool ShowRewardWindow() override { return true; }
    bool offers;
    // Counts Init calls, so a test can tell that a window was initialised even when it offers
    // nothing and stays off the list.
    int inits = 0;
};

struct CounterCase {
    int frequency;
    int start;
    // The length of this list is also the number of calls made, so adding an answer adds a call.
    std::vector<bool> answers;  // successive TimeToSpawnKey answers
    int countAfter;
};

class KeyCounterTest : public testing_support::EngineTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(KeyCounterTest, CountsLevelsUntilTheItemIsDueAndStoresTheCount) {
    const CounterCase& c = GetParam();
    KeyCounterData counter(c.frequency, "pass", "keys");
    // The stored count has to be in place before Init, which picks it up. With frequency 4 and
    // start 3, the first call answers false and raises the count to 4, and the second answers
    // true.
    engine->GetStore().SetInt("pass", c.start);
    counter.Init();
    std::vector<bool> answers;
    for (std::size_t i = 0; i < c.answers.size(); ++i) answers.push_back(counter.TimeToSpawnKey());
    EXPECT_EQ(answers, c.answers);
    // A due answer does not count further: six calls at frequency 4 leave 4, because the last two
    // find the item already due.
    EXPECT_EQ(counter.CurLvCount, c.countAfter);
    EXPECT_EQ(engine->GetStore().GetInt("pass"), c.countAfter);
    counter.ResetCurLvCount();
    EXPECT_EQ(engine->GetStore().GetInt("pass"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyCounterTest,
                         ::testing::Values(
                             // Four counted levels, then due until reset: every fifth level.
                             CounterCase{4, 0, {false, false, false, false, true, true}, 4},
                             CounterCase{1, 0, {false, true}, 1},
                             CounterCase{4, 3, {false, true}, 4},
                             // A negative stored count (an edited save) counts from nothing.
                             CounterCase{2, -5, {false, false, true}, 2}));

class KeyCountTest : public testing_support::EngineTest {};

TEST_F(KeyCountTest, SettingTheCountStoresItAndTellsTheListeners) {
    // The second argument is the store key of the level count and the third that of the keys held.
    // The two numbers are stored apart.
    KeyCounterData counter(4, "pass", "keys");
    counter.Init();
    std::vector<int> seen;
    counter.OnKeyCountChange().Subscribe([&](int n) { seen.push_back(n); });
    counter.AddKey();
    counter.AddKey();
    counter.CleanKey();
    counter.SetKeyCount(5);
    // Listeners receive the new total, not the change: cleaning reports 0, and setting 5 reports
    // 5.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 5}));
    EXPECT_EQ(counter.KeyCount(), 5);
    EXPECT_EQ(engine->GetStore().GetInt("keys"), 5);
}

// The expected values stand in the order key frequency, box frequency, first key level, first box
// level. The flag says whether a warning about a host value must be in the log.
struct HostCase {
    const char* name;
    std::map<std::string, int, std::less<>> values;
    int keyFrequency, boxFrequency, startKeyLv, startBoxLv;
    bool warned;
};

class KeyManagerHostTest : public GameSceneTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(KeyManagerHostTest, TakesFrequenciesAndStartLevelsFromTheHost) {
    const HostCase& c = GetParam();
    Boot(false);
    // The host goes in after Boot(false) and before the first frame, so its values can be asked
    // for when the manager starts. Installed later, it would leave the defaults in place.
    engine->SetHost(std::make_unique<ConfigHost>(c.values));
    RunFrames(1);
    const KeyManager& keys = KeyManager::Instance();
    EXPECT_EQ(keys.KeyCounter.KeyPerLvCount, c.keyFrequency);
    EXPECT_EQ(keys.BoxCounter.KeyPerLvCount, c.boxFrequency);
    EXPECT_EQ(keys.StartKeyLv(), c.startKeyLv);
    EXPECT_EQ(keys.StartBoxLv(), c.startBoxLv);
    EXPECT_EQ(engine->GetLog().Contains("KeyManager: host value", engine::LogLevel::Warning), c.warned);
}

// An unset value quietly becomes the default, 4 for a frequency and 1 for a start level. A
// negative one becomes the same default but is also reported. In "Negative" the two values left
// out stay unset, so the warning comes from the two negative ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyManagerHostTest,
    ::testing::Values(HostCase{"NotSet", {}, 4, 4, 1, 1, false},
                      HostCase{"Set",
                               {{"freeKeyFrequency", 2}, {"videoFrequency", 6}, {"freeKeyLimit", 3}, {"adVideoLimit", 8}},
                               2, 6, 3, 8, false},
                      HostCase{"Negative", {{"freeKeyFrequency", -2}, {"adVideoLimit", -1}}, 4, 4, 1, 1, true}),
    [](const ::testing::TestParamInfo<HostCase>& p) { return std::string(p.param.name); });

class KeyManagerTest : public GameSceneTest {
protected:
    KeyManager& Keys() { return KeyManager::Instance(); }
    // Sets the current level id directly, so a test can ask about any level without playing up to
    // it.
    void At(LevelID id) { Levels().CurLvIDHandler->SetCurLevelID(id); }
};

TEST_F(KeyManagerTest, NoKeyBeforeTheStartLevelNotEvenOnAFixedKeyLevel) {
    Boot(false);
    // Only the key start level is given, so the key frequency keeps its default of 4.
    engine->SetHost(std::make_unique<ConfigHost>(std::map<std::string, int, std::less<>>{{"freeKeyLimit", 7}}));
    RunFrames(1);
    At({0, 2});  // level number 2
    EXPECT_FALSE(Keys().TimeToSpawn_Key());
    // A level before the start level is not counted either. Otherwise the first key would come
    // sooner than the frequency promises.
    EXPECT_EQ(Keys().KeyCounter.CurLvCount, 0);
    // Five sub levels make up one first id, so {1, 2} is 1 * 5 + 2 = 7. That equals the start
    // level, which shows that the limit itself is included.
    At({1, 2});  // level number 7: counted
    EXPECT_FALSE(Keys().TimeToSpawn_Key());
    EXPECT_EQ(Keys().KeyCounter.CurLvCount, 1);
}

TEST_F(KeyManagerTest, LevelBoxesNeedAWindowWithSomethingToOffer) {
    Boot();
    At({1, 1});
    // From start-up a level box may open the challenge or the surprise skin: a fresh player
    // has challenges and surprise skins to win.
    EXPECT_TRUE(Keys().HasBoxReward());
    EXPECT_EQ(Keys().BoxRewardList().size(), 2u);
    // New candidates take effect through InitBoxRewardList, so the two calls belong together.
    Keys().SetBoxRewardCandidates({});
    Keys().InitBoxRewardList();
    EXPECT_FALSE(Keys().HasBoxReward());
    EXPECT_FALSE(Keys().TimeToSpawn_Box());
    EXPECT_EQ(Keys().BoxCounter.CurLvCount, 0) << "nothing to offer: the counter stays";

    Window empty(false), offering(true);
    // The null entry must be skipped. The window without an offer is initialised like the other
    // but stays off the list.
    Keys().SetBoxRewardCandidates({&empty, nullptr, &offering});
    Keys().InitBoxRewardList();
    EXPECT_EQ(empty.inits, 1);
    EXPECT_EQ(offering.inits, 1);
    EXPECT_EQ(Keys().BoxRewardList(), (std::vector<IRewardWindowData*>{&offering}));
    EXPECT_TRUE(Keys().HasBoxReward());
    // Still false, but now for another reason than above: a reward exists, and the call counts the
    // first of the four levels needed.
    EXPECT_FALSE(Keys().TimeToSpawn_Box());
    EXPECT_EQ(Keys().BoxCounter.CurLvCount, 1);

    // The lucky gift almost due holds the box back without counting.
    LuckyGiftManager::Instance().SetProgressCount(9);
    EXPECT_FALSE(Keys().TimeToSpawn_Box());
    EXPECT_EQ(Keys().BoxCounter.CurLvCount, 1);

    // The window is asked again when the list is rebuilt, so one that has run out of offers drops
    // off it.
    offering.offers = false;
    Keys().InitBoxRewardList();
    EXPECT_FALSE(Keys().HasBoxReward());
}

TEST_F(KeyManagerTest, TheKeyBagShowsTheKeyCounter) {
    Boot();
    // The source must point at the manager's own counter. A copy would miss later changes.
    EXPECT_EQ(KeyCounterSource::Instance().Counter, &Keys().KeyCounter);
    std::vector<int> seen;
    Keys().KeyCounter.OnKeyCountChange().Subscribe([&](int n) { seen.push_back(n); });
    Keys().Add_Key();
    Keys().Add_Box();
    Keys().Add_Key();
    Keys().Clean_Box();
    // Keys and boxes have separate counters: adding and cleaning a box between the two keys raises
    // nothing for the key listeners.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Keys().BoxCounter.KeyCount(), 0);
}

TEST(KeyManagerRestartTest, KeysAndBoxesHeldAreStillHeldAfterARestart) {
    TempDir data;
    // Each run is one start of the game: a new engine on the same data folder, the manager
    // initialised, the body, then the shutdown. The store in that folder is what links the two
    // runs.
    auto run = [&](const std::function<void(KeyManager&)>& body) {
        engine::EngineOptions o;
        o.dataDir = data.Path();
        engine::Engine e(o);
        e.GetLog().SetSink({});
        // No scene is booted here, so the manager is initialised by hand, once the engine with its
        // store exists.
        KeyManager::Instance().Initialize();
        body(KeyManager::Instance());
        e.Shutdown();
    };
    run([](KeyManager& keys) {
        keys.Add_Key();
        keys.Add_Key();
        keys.Add_Box();
        // Counts one level for keys only. The second run then expects 1 for keys and 0 for boxes,
        // which would fail if the two counters shared a store key.
        keys.KeyCounter.TimeToSpawnKey();
    });
    run([](KeyManager& keys) {
        EXPECT_EQ(keys.KeyCounter.KeyCount(), 2);
        EXPECT_EQ(keys.BoxCounter.KeyCount(), 1);
        EXPECT_EQ(keys.KeyCounter.CurLvCount, 1);
        EXPECT_EQ(keys.BoxCounter.CurLvCount, 0);
    });
}

}  // namespace
