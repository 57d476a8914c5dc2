// Object and material pools and the effect pool manager: idle copies under the inactive
// container, growth, refused double returns, broken templates, the cleaner's one-per-frame
// destruction, timed effect returns and the shipped effect templates.

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameTypes.h"
#include "game/core/Scheduler.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/GameObjPool.h"
#include "game/level_objects/GameObjPoolCleaner.h"
#include "game/level_objects/MaterialPool.h"
#include "game/level_objects/PooledEffect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;
using engine::SceneObject;
using engine::Vector3;

// The system does not play on awake, so any particle seen in these tests was started by
// PooledEffect. The burst of 7 gives an exact number to check.
constexpr const char* kBurst = R"({"name": "Burst", "components": [
  {"type": "PooledEffect"},
  {"type": "ParticleSystem", "PlayOnAwake": false, "BurstCount": 7}]})";

// A test Main: the manager's four effects point at the burst, the pickups at nothing.
constexpr const char* kMain = R"({"name": "Main", "children": [{"name": "Pools", "components": [
  {"type": "EffectPoolManager", "TargetEffect": "Fx/Burst", "BombEffect": "Fx/Burst",
   "HitWallEffect": "Fx/Burst", "DiamondEffect": "Fx/Burst", "KeyObj": "Fx/Burst", "LvBoxObj": "Fx/Burst",
   "KeyEff": "Fx/Burst"}]}]})";

class PoolTest : public testing_support::EngineTest {
protected:
    // Templates are written before the resource root is pointed at them. The broken ones fail at
    // different stages: Broken.json is valid JSON naming an unknown component, BadJson.json stops
    // in the middle of a value.
    PoolTest() {
        Write("Fx/Burst.json", kBurst);
        Write("Fx/Broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
        Write("Fx/BadJson.json", R"({"name": )");
        Write("TestMain.json", kMain);
        engine->GetResources().SetRoot(assets.Path());
        RegisterGameTypes(*engine);
    }
    void Write(const std::string& rel, const std::string& text) {
        auto file = assets.Path() / rel;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before anything reads it.
        std::ofstream(file) << text;
    }
    // Frames with the shared scheduler ticked, as start-up does in the game.
    void Run(double seconds) {
        // Rounded instead of cut off, because a quotient that lands just under a whole number
        // would otherwise lose a frame.
        const int n = static_cast<int>(std::lround(seconds / testing_support::kFrame));
        for (int i = 0; i < n; ++i) {
            engine->RunFrame(testing_support::kFrame);
            // Timed returns depend on this call. RunFrames alone moves the scene but lets no
            // effect come back.
            Scheduler::Instance().Update();
        }
    }
    // The container is inactive by design, so the lookup has to be the one that includes inactive
    // objects.
    SceneObject* ContainerObj() { return Scene().FindIncludingInactive("/GameObjPool/Container"); }
    EffectPoolManager* LoadMain() {
        EXPECT_NE(engine->Instantiate("TestMain"), nullptr);
        return EffectPoolManager::Instance();
    }
    bool Logged(const std::string& text, LogLevel level = LogLevel::Error) { return engine->GetLog().Contains(text, level); }

    // As a member it exists before the constructor body writes the templates into it, and it lasts
    // for the whole test.
    testing_support::TempDir assets;
};

// --- GameObjPool ---------------------------------------------------------------------------

TEST_F(PoolTest, BuildsIdleCopiesUnderOneInactiveContainer) {
    // Both pools use the same template to show that they share the container but not their copies.
    GameObjPool a(*engine, "Fx/Burst", 3);
    GameObjPool b(*engine, "Fx/Burst", 2);
    SceneObject* container = ContainerObj();
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_EQ(container->ChildCount(), 3u + 1u + 2u + 1u);  // each pool's own copy too
    int roots = 0;
    // The comparison yields 0 or 1, so the sum is the number of roots with that name.
    for (const auto& r : Scene().Roots()) roots += r->Name() == "GameObjPool";
    EXPECT_EQ(roots, 1);
    ASSERT_NE(Scene().FindIncludingInactive("/GameObjPool/Cleaner"), nullptr);
    EXPECT_NE(Scene().FindIncludingInactive("/GameObjPool/Cleaner")->GetComponent<GameObjPoolCleaner>(), nullptr);
    EXPECT_EQ(a.IdleCount(), 3);
    EXPECT_EQ(a.MaxCount(), 3);

    SceneObject* obj = a.Spawn(false);
    ASSERT_NE(obj, nullptr);
    EXPECT_FALSE(obj->ActiveInHierarchy());  // live only once its user moves it out
    EXPECT_EQ(a.SpawnedCount(), 1);
    // Taking one moves it from idle to spawned: of three copies, two are left.
    EXPECT_EQ(a.IdleCount(), 2);
    // Inactive copies were never awoken: nothing of theirs runs or draws.
    EXPECT_FALSE(obj->GetComponent<engine::ParticleSystem>()->Awoken());
}

// The argument of Spawn decides what an empty pool does: with false it answers null and counts
// nothing, with true it makes a new copy.
TEST_F(PoolTest, SpawnOnEmptyPoolCreatesOnlyWhenAsked) {
    GameObjPool pool(*engine, "Fx/Burst", 0);
    EXPECT_EQ(pool.Spawn(false), nullptr);
    EXPECT_EQ(pool.SpawnedCount(), 0);
    SceneObject* made = pool.Spawn(true);
    ASSERT_NE(made, nullptr);
    // A copy made on demand starts under the inactive container like the idle ones, so the caller
    // brings it to life in the same way.
    EXPECT_EQ(made->Parent(), ContainerObj());
    EXPECT_EQ(pool.SpawnedCount(), 1);
}

TEST_F(PoolTest, RecycleGrowsAFullPoolAndParksTheObject) {
    GameObjPool pool(*engine, "Fx/Burst", 2);
    std::vector<SceneObject*> out;
    // The pool holds two, so the third object is made on demand and comes on top of its capacity.
    for (int i = 0; i < 3; ++i) out.push_back(pool.Spawn(true));
    for (SceneObject* o : out) {
        // Moved to the scene root and away from the parking place, so that the checks below prove
        // Recycle puts both right again.
        o->SetParent(nullptr);
        o->GetTransform().SetPosition({1, 2, 3});
    }
    for (SceneObject* o : out) EXPECT_TRUE(pool.Recycle(o));
    EXPECT_EQ(pool.IdleCount(), 3);
    // All three are kept: the capacity rises from 2 to 3 instead of the extra object being
    // dropped.
    EXPECT_EQ(pool.MaxCount(), 3);
    EXPECT_EQ(pool.SpawnedCount(), 0);
    EXPECT_EQ(out[0]->Parent(), ContainerObj());
    EXPECT_FALSE(out[0]->ActiveInHierarchy());
    EXPECT_EQ(out[0]->GetTransform().Position(), Vector3(GameObjPool::kParkX, 0, 0));
}

TEST_F(PoolTest, RecycleRefusesNullAndObjectsAlreadyIdle) {
    GameObjPool pool(*engine, "Fx/Burst", 1);
    SceneObject* obj = pool.Spawn(false);
    ASSERT_TRUE(pool.Recycle(obj));
    // The object is idle again at this point, so from here on each refused return must leave all
    // three numbers as they are.
    const int idle = pool.IdleCount(), max = pool.MaxCount(), spawned = pool.SpawnedCount();
    EXPECT_FALSE(pool.Recycle(obj));
    EXPECT_TRUE(Logged("already back in the pool", LogLevel::Warning));
    EXPECT_FALSE(pool.Recycle(nullptr));
    EXPECT_EQ(pool.IdleCount(), idle);
    EXPECT_EQ(pool.MaxCount(), max);
    EXPECT_EQ(pool.SpawnedCount(), spawned);
    // Handed out once, not to two users.
    SceneObject* first = pool.Spawn(false);
    // A double entry in the idle list would show here: the second Spawn would hand out the same
    // object again instead of null.
    EXPECT_EQ(first, obj);
    EXPECT_EQ(pool.Spawn(false), nullptr);
}

TEST_F(PoolTest, SpawnSkipsIdleObjectsDestroyedMeanwhile) {
    GameObjPool pool(*engine, "Fx/Burst", 2);
    SceneObject* top = pool.Spawn(false);
    pool.Recycle(top);
    // The object is destroyed while the pool still lists it as idle. The frame that follows lets
    // the destruction take effect.
    Scene().Destroy(top);
    RunFrames(1);
    SceneObject* next = pool.Spawn(false);
    ASSERT_NE(next, nullptr);
    // The dead entry is passed over without being counted, so only the object really handed out
    // appears as spawned.
    EXPECT_EQ(pool.SpawnedCount(), 1);
    EXPECT_EQ(pool.Spawn(false), nullptr);  // the destroyed one is not handed out
    EXPECT_NE(pool.Spawn(true), nullptr);
}

TEST_F(PoolTest, BrokenTemplateIsReportedOnceAndSpawnsNothing) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no template prefab set"},
        {"Fx/Missing", "no such prefab resource"},
        {"Fx/Broken", "NoSuchComponent"},
        {"Fx/BadJson", "could not be read"},
        {"../Fx/Burst", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The log is emptied for each case, so that the count of one line below belongs to this
        // pool alone.
        engine->GetLog().ClearLines();
        // The last argument is the name used in the error line, which tells a maintainer which
        // template setting is wrong.
        GameObjPool pool(*engine, c.path, 3, "TargetEffect");
        EXPECT_FALSE(pool.IsValid());
        int lines = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level == LogLevel::Error && l.text.find("GameObjPool template TargetEffect") != std::string::npos) {
                // Three copies were asked for but the failure is reported once, when the template
                // fails, not once per copy.
                ++lines;
                // The path is matched together with its quotes, so even the empty one must be
                // visible in the message, as ''.
                EXPECT_NE(l.text.find(std::string("'") + c.path + "'"), std::string::npos) << l.text;
                EXPECT_NE(l.text.find(c.reason), std::string::npos) << l.text;
            }
        EXPECT_EQ(lines, 1);
        // Even a request to create gets null, since there is nothing to copy from, and the failed
        // attempts must not count as spawned.
        EXPECT_EQ(pool.Spawn(true), nullptr);
        EXPECT_EQ(pool.Spawn(false), nullptr);
        EXPECT_EQ(pool.SpawnedCount(), 0);
        // Clearing a pool that never had a valid template must be harmless.
        pool.ClearPool();
    }
}

TEST_F(PoolTest, ClearPoolDestroysOneObjectPerFrame) {
    GameObjPool pool(*engine, "Fx/Burst", 3);
    SceneObject* container = ContainerObj();
    // Three idle copies and the pool's own one.
    ASSERT_EQ(container->ChildCount(), 4u);
    pool.ClearPool();
    // The pool gives up its idle list at once, while the objects themselves wait with the cleaner
    // to be destroyed.
    EXPECT_EQ(pool.IdleCount(), 0);
    // The count goes 3, 2, 1, 0 over four frames. Reaching 0 means the pool's own copy is
    // destroyed as well.
    for (int left = 3; left >= 0; --left) {
        RunFrames(1);
        EXPECT_EQ(container->ChildCount(), static_cast<std::size_t>(left));
    }
    EXPECT_EQ(GameObjPool::Cleaner(*engine)->PendingCount(), 0u);
    RunFrames(2);  // an empty list is no work
}

TEST_F(PoolTest, EffectPlaysAgainEachTimeItGoesLive) {
    GameObjPool pool(*engine, "Fx/Burst", 1);
    // The pool holds a single object, so the second pass uses the same one again and PlayCount
    // carries on from the first.
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        SceneObject* obj = pool.Spawn(false);
        ASSERT_NE(obj, nullptr);
        // Placed before it is moved out of the container. Going live starts the burst, and in the
        // other order the particles would appear where the object was parked.
        obj->GetTransform().SetPosition({4, 5, 6});
        obj->SetParent(nullptr);
        RunFrames(1);
        auto* ps = obj->GetComponent<engine::ParticleSystem>();
        EXPECT_EQ(obj->GetComponent<PooledEffect>()->PlayCount(), use);
        // On the second pass this also shows that no particles are left over from the first use.
        EXPECT_EQ(ps->ParticleCount(), 7u);  // one burst, not two (PlayOnAwake is off)
        EXPECT_NEAR(ps->Particles()[0].position.x, 4, 1);  // emitted where it was placed
        ASSERT_TRUE(pool.Recycle(obj));
    }
}

// --- MaterialPool --------------------------------------------------------------------------

TEST_F(PoolTest, MaterialPoolHandsOutCopiesAndNeverGrows) {
    const engine::Material red(engine::ShaderKind::Unlit, {1, 0, 0, 1});
    // The template is copied, so users can change their material without touching each other's or
    // the original.
    MaterialPool pool(red, 2);
    auto a = pool.Spawn(false), b = pool.Spawn(false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->color, red.color);
    EXPECT_EQ(a->shader, engine::ShaderKind::Unlit);
    EXPECT_EQ(pool.Spawn(false), nullptr);
    EXPECT_EQ(pool.SpawnedCount(), 2);
    // A third copy is made on demand, which leaves one more material in use than the pool can take
    // back.
    auto c = pool.Spawn(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pool.SpawnedCount(), 3);

    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_FALSE(pool.Recycle(a));  // already idle: not pushed twice
    EXPECT_TRUE(pool.Recycle(b));
    // Here the two kinds of pool differ: a full GameObjPool grows to take an object back, a full
    // MaterialPool refuses it and stays at 2.
    EXPECT_FALSE(pool.Recycle(c));  // full: dropped
    EXPECT_FALSE(pool.Recycle(nullptr));
    EXPECT_EQ(pool.IdleCount(), 2);
    EXPECT_EQ(pool.MaxCount(), 2);

    // A size of 0 means no limit, not no room, so even a material the pool never handed out is
    // accepted.
    MaterialPool unbounded(red, 0);
    EXPECT_TRUE(unbounded.Recycle(std::make_shared<engine::Material>()));
    EXPECT_EQ(unbounded.IdleCount(), 1);
    // Clearing drops the template along with the idle materials, which is why a later request to
    // create answers null.
    unbounded.ClearPool();
    EXPECT_EQ(unbounded.IdleCount(), 0);
    EXPECT_EQ(unbounded.Spawn(true), nullptr);  // no template left to copy
}

// --- EffectPoolManager ---------------------------------------------------------------------

TEST_F(PoolTest, ManagerBuildsItsPoolsAndReportsMissingTemplates) {
    EffectPoolManager* m = LoadMain();
    ASSERT_NE(m, nullptr);
    struct Case {
        GameObjPool* pool;
        int count;
    };
    // These sizes add up to 50 + 5 + 20 + 50 + 1 + 1 + 1 = 128, the figure used for the container
    // below.
    const Case cases[] = {{m->TargetEffectPool(), 50}, {m->BombEffectPool(), 5}, {m->HitWallEffectPool(), 20},
                          {m->DiamondEffectPool(), 50}, {m->KeyObjPool(), 1},    {m->KeyEffPool(), 1},
                          {m->LvBoxObjPool(), 1}};
    for (const Case& c : cases) {
        ASSERT_NE(c.pool, nullptr);
        EXPECT_EQ(c.pool->IdleCount(), c.count);
        EXPECT_EQ(c.pool->MaxCount(), c.count);
    }
    // "DiamondObj" is not set: one line naming the field, and the pool answers none.
    EXPECT_TRUE(Logged("GameObjPool template DiamondObj ''"));
    EXPECT_EQ(m->GetDiamondObjInstance({0, 0, 0}), nullptr);
    EXPECT_FALSE(m->RecycleDiamondObjInstance(nullptr));
    // Seven valid pools add one copy of their own each, so 135 in all. The diamond pool has no
    // template and adds nothing.
    EXPECT_EQ(ContainerObj()->ChildCount(), 128u + 7u);
}

TEST_F(PoolTest, TimedEffectsGoLiveWhereAskedAndComeBackAfterTheirSeconds) {
    EffectPoolManager* m = LoadMain();
    ASSERT_NE(m, nullptr);
    // The function wraps each way to show an effect, so the four differ only in their pool, their
    // duration and the height they are placed at.
    struct Case {
        const char* name;
        std::function<SceneObject*(const Vector3&)> show;
        GameObjPool* pool;
        float seconds;
        float y;  // where it is placed for a request at height 3
    };
    const Case cases[] = {
        {"target", [m](const Vector3& p) { return m->GetTargetEffectInstance(p); }, m->TargetEffectPool(), 2.0f, 3},
        {"bomb", [m](const Vector3& p) { return m->GetBombEffectInstance(p); }, m->BombEffectPool(), 2.0f, 3},
        {"diamond", [m](const Vector3& p) { return m->GetDiamondEffectInstance(p); }, m->DiamondEffectPool(), 2.5f, 3},
        {"hit wall", [m](const Vector3& p) { return m->ShowHitWallEffect(p); }, m->HitWallEffectPool(), 2.0f, -0.51f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int idle = c.pool->IdleCount();
        SceneObject* obj = c.show({1, 3, -2});
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->Parent(), nullptr);
        EXPECT_TRUE(obj->ActiveInHierarchy());
        EXPECT_EQ(obj->GetTransform().Position(), Vector3(1, c.y, -2));
        EXPECT_EQ(c.pool->IdleCount(), idle - 1);
        // The duration is bracketed: an effect of 2 s is still out after 1.9 s and back after 2.1
        // s. Run has to be used here, because the return is a scheduled task.
        Run(c.seconds - 0.1);
        EXPECT_TRUE(obj->ActiveInHierarchy());
        Run(0.2);
        EXPECT_EQ(obj->Parent(), ContainerObj());
        EXPECT_EQ(c.pool->IdleCount(), idle);
        EXPECT_EQ(c.pool->SpawnedCount(), 0);
    }
    // A return that has been carried out must also leave the manager's list, or the list would
    // grow with each effect.
    EXPECT_EQ(m->PendingReturns(), 0u);
}

TEST_F(PoolTest, HitWallEffectSitsAtTheFixedHeightFromAnyHeight) {
    EffectPoolManager* m = LoadMain();
    // Heights below, at and above the fixed one, so a mere upper or lower limit on the height
    // would be noticed.
    for (float y : {-7.0f, -0.51f, 0.0f, 0.5f, 12.0f}) {
        SceneObject* obj = m->ShowHitWallEffect({2, y, 9});
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->GetTransform().Position(), Vector3(2, -0.51f, 9)) << y;
    }
}

// The pool holds 50, and the 51st request must be served by making one object instead of being
// refused or taking a burst still in use.
TEST_F(PoolTest, FiftyOneBurstsInTwoSecondsMakeOneExtraObject) {
    EffectPoolManager* m = LoadMain();
    GameObjPool* pool = m->TargetEffectPool();
    const std::size_t before = ContainerObj()->ChildCount();
    std::vector<SceneObject*> live;
    for (int i = 0; i < 51; ++i) {
        live.push_back(m->GetTargetEffectInstance({static_cast<float>(i), 0, 0}));
        // 51 steps of 1/30 s take about 1.7 s, so even the first burst is not yet due when the
        // last one is shown.
        Run(1.0 / 30);  // all within 2 s of the first
    }
    // Only the 50 idle copies have left the container. The extra one was made and moved straight
    // to the scene, so it does not alter this number.
    EXPECT_EQ(ContainerObj()->ChildCount(), before - 50);
    EXPECT_EQ(pool->SpawnedCount(), 51);
    EXPECT_EQ(m->PendingReturns(), 51u);  // no two timed returns merged
    // Counted from the last burst, this is longer than its 2 s, so all the others are due by then
    // too.
    Run(2.2);
    EXPECT_EQ(pool->IdleCount(), 51);
    EXPECT_EQ(pool->MaxCount(), 51);
    EXPECT_EQ(pool->SpawnedCount(), 0);
    // The extra object stays with the pool for good: all 51 return, one more than the container
    // held at the start.
    EXPECT_EQ(ContainerObj()->ChildCount(), before + 1);
}

TEST_F(PoolTest, PickupsAreTakenAtTheAnchorAndReturnedOnce) {
    EffectPoolManager* m = LoadMain();
    SceneObject* anchor = Scene().CreateObject("Anchor");
    anchor->GetTransform().SetPosition({3, 1, 40});
    // Each case pairs a way to take an object with the matching way to give it back, since each
    // pool takes back its own objects.
    struct Case {
        const char* name;
        std::function<SceneObject*()> take;
        std::function<bool(SceneObject*)> back;
        Vector3 at;
    };
    const Case cases[] = {
        {"key", [&] { return m->GetKeyObjInstance(anchor->GetTransform()); },
         [m](SceneObject* o) { return m->RecycleKeyObjInstance(o); }, {3, 1, 40}},
        {"box", [&] { return m->GetLvBoxObjInstance(anchor->GetTransform()); },
         [m](SceneObject* o) { return m->RecycleLvBoxObjInstance(o); }, {3, 1, 40}},
        {"key effect", [m] { return m->GetKeyEffInstance({-1, 2, 5}); },
         [m](SceneObject* o) { return m->RecycleKeyEffInstance(o); }, {-1, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* obj = c.take();
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->ActiveInHierarchy());
        EXPECT_EQ(obj->GetTransform().Position(), c.at);
        // Longer than the longest timed effect of 2.5 s. Taking the key effect through the manager
        // starts no timer either, so it too stays until it is given back.
        Run(5);
        EXPECT_TRUE(obj->ActiveInHierarchy());  // pickups wait for their user
        EXPECT_TRUE(c.back(obj));
        // The pool still exists and the object is idle in it, so the second return has to be
        // recognised and refused.
        EXPECT_FALSE(c.back(obj));
        EXPECT_FALSE(c.back(nullptr));
    }
}

TEST_F(PoolTest, ManagerGoneWithEffectsOutLeavesNothingDangling) {
    EffectPoolManager* m = LoadMain();
    // The reference turns false once its object is destroyed, so the test can ask about the effect
    // later without touching freed memory.
    engine::ObjectRef<SceneObject> fx = m->GetBombEffectInstance({0, 0, 0});
    ASSERT_TRUE(fx);
    // The manager goes while the return of the bomb effect is still 2 s away, which is the moment
    // this test is about.
    Scene().Destroy(Scene().Find("Main"));
    Run(3);  // the timed return must not run into freed pools
    EXPECT_FALSE(fx);  // an effect out in the scene goes with its pools
    // The pending timer has to be cancelled together with the manager. One left behind would later
    // call into pools that no longer exist.
    EXPECT_EQ(Scheduler::Instance().TimeSchedulers().size(), 0u);
    EXPECT_EQ(EffectPoolManager::HasInstance(), false);
    Run(2);  // the cleaner empties the container
    Run(3);
    // At one object per frame this takes a while: 128 copies and the seven of the pools
    // themselves, less the one that was out, make 134 frames.
    EXPECT_EQ(ContainerObj()->ChildCount(), 0u);
}

// --- the shipped templates -----------------------------------------------------------------

class ShippedPoolTest : public testing_support::GameSceneTest {};

TEST_F(ShippedPoolTest, MainBuildsTheEffectPoolsAndEveryEffectPlays) {
    Boot();
    EffectPoolManager* m = EffectPoolManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(engine->GetLog().Contains("GameObjPool", engine::LogLevel::Error)) << Lines(engine::LogLevel::Error);
    // Unlike the small test Main, the shipped one must also name a template for the diamond, so
    // all eight pools are expected to be valid.
    for (GameObjPool* pool : {m->TargetEffectPool(), m->BombEffectPool(), m->HitWallEffectPool(), m->DiamondEffectPool(),
                              m->DiamondObjPool(), m->KeyObjPool(), m->KeyEffPool(), m->LvBoxObjPool()})
        EXPECT_TRUE(pool->IsValid()) << pool->TemplatePath() << ": " << pool->Error();
    EXPECT_EQ(m->TargetEffectPool()->IdleCount(), 50);
    EXPECT_EQ(m->DiamondEffectPool()->IdleCount(), 50);
    // The list is filled before the loop begins, so all four effects are live at the same time.
    for (SceneObject* fx : {m->GetTargetEffectInstance({0, 1, 0}), m->GetBombEffectInstance({0, 1, 0}),
                            m->ShowHitWallEffect({0, 1, 0}), m->GetDiamondEffectInstance({0, 1, 0})}) {
        ASSERT_NE(fx, nullptr);
        std::size_t particles = 0;
        // Summed over the whole effect, since its particles may come from systems on child
        // objects. No frame runs in between, so the burst must be emitted the moment the effect
        // goes live.
        for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>()) particles += ps->ParticleCount();
        EXPECT_GT(particles, 0u) << fx->Name();
    }
}

}  // namespace
