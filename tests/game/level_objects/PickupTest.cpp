// The pickups in the real scene, taken from their pools: who may collect a diamond, a key and a
// level box, what each counts, that two touches in one step count once, and the key sparkle's
// timed return.

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Const.h"
#include "game/economy/KeyManager.h"
#include "game/economy/PlayerData.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/LevelBox.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelKey.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::GameSceneTest;

enum class Kind { Diamond, Key, Box };

// Away from the shipped first level's target and the ball's start.
const engine::Vector3 kSpot{3, 1, -4};

class PickupTest : public GameSceneTest {
protected:
    EffectPoolManager& Pools() { return *EffectPoolManager::Instance(); }

    // Diamonds are requested by position, keys and boxes by a transform to appear at, which is
    // what the anchor is for. All three end up at the same spot.
    engine::SceneObject* Take(Kind kind) {
        engine::SceneObject* anchor = Scene().CreateObject("Anchor");
        anchor->GetTransform().SetPosition(kSpot);
        switch (kind) {
            case Kind::Diamond: return Pools().GetDiamondObjInstance(kSpot);
            case Kind::Key: return Pools().GetKeyObjInstance(anchor->GetTransform());
            case Kind::Box: return Pools().GetLvBoxObjInstance(anchor->GetTransform());
        }
        // The switch covers each kind, so this is reached only by a value outside the enum.
        return nullptr;
    }
    GameObjPool* PoolOf(Kind kind) {
        switch (kind) {
            case Kind::Diamond: return Pools().DiamondObjPool();
            case Kind::Key: return Pools().KeyObjPool();
            case Kind::Box: return Pools().LvBoxObjPool();
        }
        return nullptr;
    }
    // A dynamic body with `tag`, put down right inside the pickup's trigger.
    engine::SceneObject* Toucher(const std::string& tag, engine::Vector3 at) {
        // The tag is what the pickups decide by, and all else about the body is the same in each
        // case. Without gravity it stays where it was put until the physics step sees the overlap.
        engine::SceneObject* o = Scene().CreateObject("Toucher_" + tag);
        o->SetTag(tag);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        o->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return o;
    }
    // Comparing all four counters at once also catches a pickup that raises the wrong one.
    struct Counts {
        int wallet, levelDiamonds, keys, boxes;
        friend bool operator==(const Counts&, const Counts&) = default;
    };
    Counts Now() {
        return {PlayerData::Instance().Diamond(), Levels().LevelStartDiamond(), KeyManager::Instance().KeyCounter.KeyCount(),
                KeyManager::Instance().BoxCounter.KeyCount()};
    }
};

struct TouchCase {
    const char* name;
    Kind kind;
    const char* tag;
    bool collected;
};

class PickupTouchTest : public PickupTest, public ::testing::WithParamInterface<TouchCase> {};

// The pickup is taken from its pool first and the counts are read after that, so whatever changes
// later comes from the touch alone.
TEST_P(PickupTouchTest, CollectsWhenTheRightBodyTouchesIt) {
    const TouchCase& c = GetParam();
    Boot();
    engine::SceneObject* obj = Take(c.kind);
    ASSERT_NE(obj, nullptr) << Lines();
    GameObjPool* pool = PoolOf(c.kind);
    // The object is already out of the pool here, so a collected pickup shows as one more idle
    // object than this.
    const int idleBefore = pool->IdleCount();
    const Counts before = Now();

    Toucher(c.tag, obj->GetTransform().Position() + engine::Vector3(0, 0.5f, 0));
    RunFrames(3);

    // Starts from the old counts and raises only what this kind is worth. For a refused touch
    // nothing is added, so the comparison then demands that nothing changed.
    Counts expected = before;
    if (c.collected) {
        // The comma joins both increments under the one condition: a diamond counts in the wallet
        // and in the level's own tally.
        if (c.kind == Kind::Diamond) expected.wallet += 1, expected.levelDiamonds += 1;
        if (c.kind == Kind::Key) expected.keys += 1;
        if (c.kind == Kind::Box) expected.boxes += 1;
    }
    // The wallet is raised right away, not when the level is won.
    EXPECT_EQ(Now(), expected);
    EXPECT_EQ(pool->IdleCount(), idleBefore + (c.collected ? 1 : 0)) << "collected pickups go back to their pool";
    // A collected pickup is back under the inactive pool container, while a refused one stays live
    // in the scene.
    EXPECT_EQ(obj->ActiveInHierarchy(), !c.collected);
}

// A target may collect keys and boxes but not diamonds, which are for the ball alone. The wall
// shows that mere contact is not enough for a key either.
INSTANTIATE_TEST_SUITE_P(Cases, PickupTouchTest,
                         ::testing::Values(TouchCase{"DiamondByBall", Kind::Diamond, "Player", true},
                                           TouchCase{"DiamondByTarget", Kind::Diamond, "LevelTarget", false},
                                           TouchCase{"KeyByBall", Kind::Key, "Player", true},
                                           TouchCase{"KeyByFallingTarget", Kind::Key, "LevelTarget", true},
                                           TouchCase{"BoxByFallingTarget", Kind::Box, "LevelTarget", true},
                                           TouchCase{"KeyByAWall", Kind::Key, "NormalWall", false}),
                         [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

TEST_F(PickupTest, TwoTouchesInOneStepCountOnce) {
    Boot();
    // A key reached by the ball and a falling target in the same step.
    engine::SceneObject* key = Take(Kind::Key);
    ASSERT_NE(key, nullptr);
    const int idle = Pools().KeyObjPool()->IdleCount();
    // The two bodies sit 0.2 to either side of the key, so both are inside its trigger before the
    // first step runs.
    Toucher("Player", key->GetTransform().Position() + engine::Vector3(0.2f, 0.5f, 0));
    Toucher("LevelTarget", key->GetTransform().Position() + engine::Vector3(-0.2f, 0.5f, 0));
    RunFrames(3);
    // By now the key is back in its pool. A further call must neither count it again nor return it
    // a second time.
    key->GetComponent<LevelKey>()->TriggerKey();  // and anything else reaching it late
    EXPECT_EQ(KeyManager::Instance().KeyCounter.KeyCount(), 1);
    EXPECT_EQ(Pools().KeyObjPool()->IdleCount(), idle + 1);

    // A diamond reached by the ball while a bomb's chain collects it in the same step.
    engine::SceneObject* diamond = Take(Kind::Diamond);
    ASSERT_NE(diamond, nullptr);
    const int wallet = PlayerData::Instance().Diamond();
    // Read while the diamond is out, so its return lowers the number by exactly one. A second
    // return would show as a larger drop.
    const int spawned = Pools().DiamondObjPool()->SpawnedCount();
    Toucher("Player", diamond->GetTransform().Position());
    // No frame has run since the body was put down, so this direct call collects first and the
    // physics touch arrives afterwards, in the frames below. The call after those frames covers a
    // late arrival.
    diamond->GetComponent<LevelDiamond>()->TriggerDiamond();
    RunFrames(3);
    diamond->GetComponent<LevelDiamond>()->TriggerDiamond();
    EXPECT_EQ(PlayerData::Instance().Diamond(), wallet + 1);
    EXPECT_EQ(Levels().LevelStartDiamond(), 1);
    EXPECT_EQ(Pools().DiamondObjPool()->SpawnedCount(), spawned - 1) << "returned once";
}

// The return is bracketed from both sides: still out after 1.1 s, back after 1.3 s.
TEST_F(PickupTest, TheKeySparkleGoesBackOneAndAFifthSecondsLater) {
    Boot();
    for (Kind kind : {Kind::Key, Kind::Box}) {
        SCOPED_TRACE(kind == Kind::Key ? "key" : "box");
        engine::SceneObject* obj = Take(kind);
        ASSERT_NE(obj, nullptr);
        // Copied before the pickup is triggered, because a collected object is moved away when it
        // returns to its pool.
        const engine::Vector3 at = obj->GetTransform().Position();
        GameObjPool* sparkles = Pools().KeyEffPool();
        const int out = sparkles->SpawnedCount();
        // The box also answers to LevelKey, so one call serves both kinds.
        obj->GetComponent<LevelKey>()->TriggerKey();
        ASSERT_EQ(sparkles->SpawnedCount(), out + 1);
        engine::SceneObject* sparkle = Scene().Find("KeyEff");
        ASSERT_NE(sparkle, nullptr) << "the sparkle is live at the scene root";
        EXPECT_EQ(sparkle->GetTransform().Position(), at);
        RunSeconds(1.1);
        EXPECT_EQ(sparkles->SpawnedCount(), out + 1) << "still showing";
        RunSeconds(0.2);
        // Being back at the starting count also lets the second kind begin with its sparkle free.
        EXPECT_EQ(sparkles->SpawnedCount(), out) << "back in its pool";
    }
}

}  // namespace
