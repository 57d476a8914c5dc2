// Singleton bases: lookup, creation under "Main", Init, per-engine isolation; the Game's
// listener registry with deferred changes.

#include "game/core/Game.h"
#include "game/core/GameBehaviourSingleton.h"
#include "game/core/MonoSingleton.h"
#include "game/core/Singleton.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using testing_support::EngineTest;

namespace game_test {

// The class passes itself as the template argument, so the base can look up and create this exact
// type; initCalls shows whether and how often the base ran Init.
class Manager : public MonoSingleton<Manager> {
public:
    using MonoSingleton<Manager>::MonoSingleton;
    int initCalls = 0;
    void Init() override { ++initCalls; }
};

class Counter : public Singleton<Counter> {
public:
    int value = 0;
};

class Lookup : public GameBehaviourSingleton<Lookup> {
public:
    using GameBehaviourSingleton<Lookup>::GameBehaviourSingleton;
};

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, MonoSingletonIsCreatedUnderMainNamedAfterItsTypeWithInit) {
    EXPECT_EQ(Manager::Instance(), nullptr) << "no component and no Main: nothing";
    engine::SceneObject* main = Scene().CreateObject("Main");
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetObject().Name(), "Manager");
    EXPECT_EQ(m->GetObject().Parent(), main);
    EXPECT_EQ(m->initCalls, 1) << "Init runs when the engine creates the component";
    // A second call must find the component made by the first. The child count of 1 below proves
    // that no extra object was left under Main.
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(main->ChildCount(), 1u);
}

TEST_F(SingletonTest, MonoSingletonFindsOnePlacedInTheScene) {
    Scene().CreateObject("Main");
    Manager* placed = Scene().CreateObject("Placed")->AddComponent<Manager>();
    // Init has already run although nothing has called Instance() yet, so adding the component is
    // enough to make it the registered one.
    EXPECT_EQ(placed->initCalls, 1);
    EXPECT_EQ(Manager::Instance(), placed);
    // A second component does not take over and gets no Init.
    Manager* second = Scene().CreateObject("Second")->AddComponent<Manager>();
    EXPECT_EQ(second->initCalls, 0);
    EXPECT_EQ(Manager::Instance(), placed);
}

TEST_F(SingletonTest, RegistrationEndsWithTheComponentAndOnQuit) {
    Scene().CreateObject("Main");
    Manager* m = Manager::Instance();
    Scene().Destroy(&m->GetObject());
    // A frame runs between Destroy and the next lookup, so the removal is complete before
    // Instance() is asked again.
    RunFrames(1);
    Manager* again = Manager::Instance();
    // The new pointer is not compared with m, because an allocator may reuse the address and
    // equality would prove nothing.
    ASSERT_NE(again, nullptr) << "a destroyed instance reads as none, so a new one is made";
    engine->Shutdown();
    // HasInstance() is asked instead of Instance(), since Instance() may create a component and so
    // hide the very state being checked.
    EXPECT_FALSE(Manager::HasInstance());
}

TEST_F(SingletonTest, EachEngineHasItsOwnInstances) {
    Counter::Instance().value = 7;
    {
        // The inner braces bound the life of the second engine: while it exists Instance()
        // resolves to its own Counter, and its end brings back the Counter holding 7.
        engine::Engine other;
        EXPECT_EQ(Counter::Instance().value, 0) << "the newest engine is current";
        Counter::Instance().value = 3;
    }
    EXPECT_EQ(Counter::Instance().value, 7) << "the previous engine is current again";
}

TEST_F(SingletonTest, GameBehaviourSingletonNeverCreatesAndLogsItsError) {
    Scene().CreateObject("Main");
    // Main exists here, so a MonoSingleton would have created itself; the null result shows that
    // this base leaves creation to the scene.
    EXPECT_EQ(Lookup::Instance(), nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("can't find GameBehaviour of name = Lookup", engine::LogLevel::Error));
    Lookup* placed = Scene().CreateObject("L")->AddComponent<Lookup>();
    EXPECT_EQ(Lookup::Instance(), placed);
}

// Counts what really reaches the hooks. The test calls the Notify methods and compares, which
// shows when the base holds a start back.
class Listener : public GameBehaviour {
public:
    using GameBehaviour::GameBehaviour;
    int starts = 0, loads = 0;
    void OnGameStart() override { ++starts; }
    void OnLoadGame(bool) override { ++loads; }
};

TEST_F(SingletonTest, GameRegistryDefersChangesWhileWalking) {
    Scene().CreateObject("Main");
    Game* game = Game::Instance();
    ASSERT_NE(game, nullptr);
    auto* a = Scene().CreateObject("A")->AddComponent<Listener>();
    auto* b = Scene().CreateObject("B")->AddComponent<Listener>();
    ASSERT_EQ(game->GameBehaviours().size(), 2u) << "listeners register themselves when created";

    int walked = 0;
    // Both visits ask for the same two changes. From {a, b}, the first removal takes a out, the
    // second finds nothing, and the two additions append b twice, giving {b, b, b}: duplicates are
    // kept.
    game->ForEachGameBehaviour([&](IGameBehaviour& gb) {
        ++walked;
        game->Unregister(a);
        game->Register(b);
        gb.NotifyGameStart();
    });
    EXPECT_EQ(walked, 2) << "changes wait for the walk to end";
    EXPECT_EQ(game->GameBehaviours(), (std::vector<IGameBehaviour*>{b, b, b}));

    // A start before the load is delivered with the load, and only once per load.
    EXPECT_EQ(b->starts, 0);
    // The walk already notified b of a start, which was held because nothing was loaded. The load
    // raises loads to 1 and then lets that start through; a further start without a new load stays
    // at 1.
    b->NotifyLoadGame();
    EXPECT_EQ(b->loads, 1);
    EXPECT_EQ(b->starts, 1);
    b->NotifyGameStart();
    EXPECT_EQ(b->starts, 1);

    // One of the three entries goes and two remain. After this b serves as an address to compare
    // and must not be dereferenced.
    Scene().Destroy(&b->GetObject());
    RunFrames(1);
    EXPECT_EQ(game->GameBehaviours(), (std::vector<IGameBehaviour*>{b, b})) << "unregisters the first occurrence";
}

}  // namespace game_test
