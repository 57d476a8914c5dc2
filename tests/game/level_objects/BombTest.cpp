// Bombs in a fixture level of the real game: the explosion and its reach by distance, the
// push it gives targets already falling, the chain from bomb to bomb 0.2 s apart, and a bomb
// authored without a radius.

#include "engine/physics/Rigidbody.h"
#include "game/core/LevelDataMono.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelTarget.h"
#include "tests/game/level_objects/PropLevel.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <map>
#include <algorithm>

namespace {

using engine::Vector3;
using prop_level::Json;

// The 0.3 belongs to the trigger and is separate from Radius, which sets how far the explosion
// reaches. A bomb can therefore be given a Radius of 0 and still have a trigger.
Json BombAt(const std::string& name, const Vector3& at, float radius, float power = 1) {
    return prop_level::Trigger(name, at, 0.3f, {{"type", "Bomb"}, {"Radius", radius}, {"Power", power}, {"HPower", 1}});
}

class BombTest : public testing_support::GameSceneTest {
protected:
    // The level file is overlaid before Boot so that the game loads the fixture in its place. The
    // function returns void because ASSERT needs that, and a failed ASSERT leaves only this
    // helper, not the calling test.
    void Play(const std::vector<Json>& objects, const Json& content = Json::object()) {
        Overlay("Prefabs/Level/Level_0_1.json", prop_level::Level(objects, content));
        Boot();
        TapField();
        ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, 3)) << Lines();
        RunSeconds(0.6);  // the targets have recorded their resting places
    }
    Bomb* GetBomb(const std::string& name) {
        engine::SceneObject* root = Levels().LevelRoot();
        // Inactive objects are included because a bomb deactivates itself when it explodes, and
        // tests still ask for it afterwards.
        for (Bomb* b : root->GetComponentsInChildren<Bomb>(true))
            if (b->GetObject().Name() == name) return b;
        return nullptr;
    }
    LevelTarget* GetTarget(const std::string& name) {
        for (LevelTarget* t : Levels().LevelRoot()->GetComponentsInChildren<LevelTarget>(true))
            if (t->GetObject().Name() == name) return t;
        return nullptr;
    }
};

TEST_F(BombTest, ExplosionHitsAndPushesTheTargetsWithinItsRadius) {
    // The distances from the bomb are 1.2 for Near, 1.0 for Falling and 2.0 for Far, against a
    // radius of 1.5. Keep stands far outside the blast, so one target remains unhit.
    Play({BombAt("Bomb", {3, 0.5f, 0}, 1.5f, 400), prop_level::Target("Near", {3, 0.5f, 1.2f}),
          prop_level::Target("Falling", {3, 0.5f, -1.0f}), prop_level::Target("Far", {3, 0.5f, 2.0f}),
          prop_level::Target("Keep", {-4, 0.5f, 6})});
    Bomb* bomb = GetBomb("Bomb");
    LevelTarget* near = GetTarget("Near");
    LevelTarget* falling = GetTarget("Falling");
    LevelTarget* far = GetTarget("Far");
    ASSERT_TRUE(bomb && near && falling && far);
    falling->BeenHitByPlayer();  // already knocked: the hit is ignored, the push is not
    ASSERT_TRUE(falling->HitReasonIsPlayer);
    const int effectsBefore = EffectPoolManager::Instance()->BombEffectPool()->SpawnedCount();

    bomb->TriggerBoom();
    // The flag, the deactivation and the effect are checked before any frame runs, so TriggerBoom
    // must do them at once. Hits and velocities are read one frame later.
    EXPECT_TRUE(bomb->DidBoom());
    EXPECT_FALSE(bomb->GetObject().ActiveSelf());
    EXPECT_EQ(EffectPoolManager::Instance()->BombEffectPool()->SpawnedCount(), effectsBefore + 1);
    RunFrames(1);
    EXPECT_TRUE(near->HitReasonIsPlayer);
    EXPECT_FALSE(far->HitReasonIsPlayer) << "2 away from a radius of 1.5: nothing, though nothing touched it";
    // Pushed away from the bomb: +z for the near one, -z for the falling one.
    EXPECT_GT(near->Body()->Velocity().z, 0.5f);
    EXPECT_LT(falling->Body()->Velocity().z, -0.5f);
    EXPECT_LT(glm::length(far->Body()->Velocity()), 0.05f);

    bomb->TriggerBoom();
    RunFrames(1);
    EXPECT_EQ(EffectPoolManager::Instance()->BombEffectPool()->SpawnedCount(), effectsBefore + 1) << "once per bomb";
}

TEST_F(BombTest, TheBallEnteringABombSetsItOff) {
    Play({BombAt("Bomb", {0, 0.5f, -6}, 1), prop_level::Target("Keep", {-4, 0.5f, 6})});
    Bomb* bomb = GetBomb("Bomb");
    ASSERT_TRUE(Shoot(90, 2)) << shootError;
    // The test never calls TriggerBoom here; the explosion has to come from the ball's contact
    // with the trigger.
    EXPECT_TRUE(RunUntil([&] { return bomb->DidBoom(); }, 2));
}

TEST_F(BombTest, BombsWithinTheRadiusGoOffOneChainStepApart) {
    // 0.8 apart with a radius of 1: each reaches only its neighbours.
    Play({BombAt("A", {3, 0.5f, 0}, 1), BombAt("B", {3, 0.5f, 0.8f}, 1), BombAt("C", {3, 0.5f, 1.6f}, 1),
          BombAt("Beyond", {3, 0.5f, 3.0f}, 1), prop_level::Target("Keep", {-4, 0.5f, 6})});
    // Seconds from the first explosion to each bomb's own. A bomb that never goes off has no
    // entry, which is what the check on Beyond relies on.
    std::map<std::string, float> boomAt;
    const std::vector<std::string> names{"A", "B", "C", "Beyond"};
    const float start = engine->GetClock().Time();
    GetBomb("A")->TriggerBoom();
    // 90 frames at 60 fps are 1.5 s, well past the 0.6 s at which a fourth link would fire, so a
    // missing entry for Beyond means it was not reached.
    for (int frame = 0; frame < 90; ++frame) {
        // Sampling before the frame runs records A at time 0. The count check keeps the first time
        // seen, since DidBoom stays true afterwards.
        for (const auto& n : names)
            if (GetBomb(n)->DidBoom() && !boomAt.count(n)) boomAt[n] = engine->GetClock().Time() - start;
        RunFrames(1);
    }
    ASSERT_TRUE(boomAt.count("B") && boomAt.count("C"));
    EXPECT_NEAR(boomAt["B"], 0.2f, 0.02f);
    // C is 1.6 from A and can only be reached through B, so it waits for two steps. Each step can
    // end up to a frame late, so the tolerance doubles with the second link.
    EXPECT_NEAR(boomAt["C"], 0.4f, 0.04f);
    EXPECT_FALSE(boomAt.count("Beyond")) << "1.4 from C";
}

TEST_F(BombTest, TheChainStepCollectsThePlacedDiamondsWithinTheRadius) {
    // In lies 0.9 from the bomb and Out 1.5, on either side of the radius of 1.
    const Json path = {{"name", "D_Path0"},
                       {"children",
                        {{{"name", "In"}, {"position", {3, 0.5, 0.9}}}, {{"name", "Out"}, {"position", {3, 0.5, 1.5}}}}}};
    Play({BombAt("Bomb", {3, 0.5f, 0}, 1), path, prop_level::Target("Keep", {-4, 0.5f, 6})},
         {{"DiamondPath", {"D_Path0"}}});
    const auto& placed = Levels().LevelRootControl()->SmallLevelDiamonds;
    ASSERT_TRUE(placed && placed->size() == 2u) << Lines();
    LevelDiamond* in = (*placed)[0].Get();
    LevelDiamond* out = (*placed)[1].Get();
    GetBomb("Bomb")->TriggerBoom();
    RunSeconds(0.1);
    EXPECT_FALSE(in->IsRecycle) << "not before the chain step";
    // Brings the total to 0.25 s, just beyond the chain step at 0.2 s.
    RunSeconds(0.15);
    EXPECT_TRUE(in->IsRecycle);
    EXPECT_FALSE(out->IsRecycle);
}

TEST_F(BombTest, ABombWithoutARadiusWarnsAndExplodesAlone) {
    // Next is 0.5 away and Near 0.8, so a radius of 1 would have reached both. Their staying
    // untouched shows that a radius of 0 is not replaced by a default, and the power of 400 has no
    // effect on them.
    Play({BombAt("Dud", {3, 0.5f, 0}, 0, 400), BombAt("Next", {3, 0.5f, 0.5f}, 1),
          prop_level::Target("Near", {3, 0.5f, -0.8f}), prop_level::Target("Keep", {-4, 0.5f, 6})});
    // Counts the matching lines to require exactly one warning, so repeating it would fail the
    // test as well.
    EXPECT_EQ(std::count_if(engine->GetLog().Lines().begin(), engine->GetLog().Lines().end(),
                            [](const auto& l) {
                                return l.level == engine::LogLevel::Warning &&
                                       l.text.find("/Dud: Radius 0 is not greater than 0") != std::string::npos;
                            }),
              1)
        << Lines();
    Bomb* dud = GetBomb("Dud");
    dud->TriggerBoom();
    // Half a second covers more than two chain steps, enough for a delayed hit on Next to show.
    RunSeconds(0.5);
    EXPECT_TRUE(dud->DidBoom());
    EXPECT_FALSE(dud->GetObject().ActiveSelf());
    EXPECT_FALSE(GetBomb("Next")->DidBoom());
    EXPECT_FALSE(GetTarget("Near")->HitReasonIsPlayer);
}

}  // namespace
