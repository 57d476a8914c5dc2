// CommonFunction::ClearTrailEffect: a ball put back leaves no streak; only the trails of the
// object and its active children are cleared.

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/ui/CommonFunction.h"

#include "tests/support/EngineFixture.h"

namespace {

class ClearTrailEffectTest : public testing_support::EngineTest {
protected:
    engine::TrailRenderer* AddTrail(engine::SceneObject* obj) {
        auto* t = obj->AddComponent<engine::TrailRenderer>();
        t->time = 10;
        t->minVertexDistance = 0.01f;
        return t;
    }
    // Moves every object of `objects` a little each frame so their trails grow.
    void Fly(const std::vector<engine::SceneObject*>& objects, int frames) {
        for (int i = 0; i < frames; ++i) {
            for (auto* o : objects) o->GetTransform().SetPosition(o->GetTransform().Position() + engine::Vector3(0.5f, 0, 0));
            RunFrames(1);
        }
    }
};

TEST_F(ClearTrailEffectTest, ClearsTheObjectAndItsActiveChildrenOnly) {
    auto* ball = Scene().CreateObject("Ball");
    auto* activeChild = Scene().CreateObject("Tail", ball);
    auto* grandChild = Scene().CreateObject("Spark", activeChild);
    auto* hiddenChild = Scene().CreateObject("Spare", ball);
    auto* underHidden = Scene().CreateObject("SpareSpark", hiddenChild);
    auto* other = Scene().CreateObject("OtherBall");
    auto* own = AddTrail(ball);
    auto* second = AddTrail(ball);  // two on one object: both go
    auto* tail = AddTrail(activeChild);
    auto* spark = AddTrail(grandChild);
    auto* spare = AddTrail(hiddenChild);
    auto* spareSpark = AddTrail(underHidden);
    auto* otherTrail = AddTrail(other);
    Fly({ball, other}, 6);
    // The inactive subtree got its points while it was still active.
    hiddenChild->SetActive(false);
    for (auto* t : {own, second, tail, spark, spare, spareSpark, otherTrail}) ASSERT_GT(t->PointCount(), 2u);

    CommonFunction::ClearTrailEffect(ball->GetTransform());
    for (auto* t : {own, second, tail, spark}) EXPECT_EQ(t->PointCount(), 0u);
    EXPECT_GT(spare->PointCount(), 2u);
    EXPECT_GT(spareSpark->PointCount(), 2u);
    EXPECT_GT(otherTrail->PointCount(), 2u);

    // Cleared trails start again from where the ball is now: no segment back to the old place.
    const engine::Vector3 here = ball->GetTransform().Position();
    RunFrames(1);
    ASSERT_EQ(own->PointCount(), 1u);
    EXPECT_EQ(own->PointAt(0), here);
}

// A tail that leaves particles by distance: the jump of a reset or a teleport is not distance
// flown, so no line of particles may appear along it.
TEST_F(ClearTrailEffectTest, ATailsParticlesDoNotFillTheJump) {
    auto* ball = Scene().CreateObject("Ball");
    auto* tail = Scene().CreateObject("Tail", ball);
    auto* puffs = tail->AddComponent<engine::ParticleSystem>();
    puffs->rateOverDistance = 4;
    puffs->loop = true;
    puffs->startLifetime = 10;
    puffs->startSpeed = 0;
    puffs->gravityModifier = 0;
    Fly({ball}, 6);
    ASSERT_GT(puffs->ParticleCount(), 0u);

    CommonFunction::ClearTrailEffect(ball->GetTransform());
    EXPECT_EQ(puffs->ParticleCount(), 0u);
    ball->GetTransform().SetPosition(ball->GetTransform().Position() + engine::Vector3(30, 0, 0));
    RunFrames(2);
    EXPECT_LE(puffs->ParticleCount(), 1u) << "particles were laid along the 30-unit jump";
}

}  // namespace
