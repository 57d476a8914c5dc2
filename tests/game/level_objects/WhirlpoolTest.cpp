// The whirlpool in a fixture level of the real game: the ball spirals into the centre in a
// second and its turn ends, a clone ball spirals on its own, a target swept in is hit and dies,
// and the spiral stops where it is when the level is completed or the ball is served again.

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ball/ControllBall.h"
#include "game/level_objects/LevelTarget.h"
#include "game/level_objects/Whirlpool.h"
#include "tests/game/level_objects/PropLevel.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Vector3;

// Shared by the trigger that Play places and by the distance checks, so both move together.
// Swallow shoots at angle 90, and the pool has to stay on that line.
const Vector3 kCentre{0, 0.5f, -5};

class WhirlpoolTest : public testing_support::GameSceneTest {
protected:
    // Takes the list by value so that the whirlpool can be added to the test's own objects. The
    // overlay has to be in place before Boot, which loads the level from it, and the hooks are set
    // before the tap that starts play, so that no ball event of the round is missed.
    void Play(std::vector<prop_level::Json> objects) {
        objects.push_back(prop_level::Trigger("Whirlpool", kCentre, 1.0f, {{"type", "Whirlpool"}}));
        Overlay("Prefabs/Level/Level_0_1.json", prop_level::Level(objects));
        Boot();
        pool = Levels().LevelRoot()->GetComponentInChildren<Whirlpool>();
        ASSERT_NE(pool, nullptr);
        Levels().OnNewBall.Subscribe([this] { ++newBalls; });
        Ball().BallStopMoveEvnt.Subscribe([this] {
            // Only the first stop is kept, so a later ball cannot overwrite the time and place
            // that the test checks.
            if (stoppedAfter) return;
            // Game clock seconds since Swallow noted the catch: caught at 4.0 and stopped at 5.0
            // gives 1.0.
            stoppedAfter = engine->GetClock().Time() - swallowedAt;
            // Read inside the event, because serving the next ball puts the same object back on
            // its start point.
            stoppedAt = Ball().GetObject().GetTransform().Position();
        });
        TapField();
        ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, 3)) << Lines();
        RunSeconds(0.6);
    }
    // Shoots straight at the whirlpool and waits until it holds the ball.
    void Swallow() {
        ASSERT_TRUE(Shoot(90, 2)) << shootError;
        // BeOtherControl turning true is the sign that the whirlpool, not the player's shot, now
        // moves the ball.
        ASSERT_TRUE(RunUntil([&] { return Ball().BeOtherControl; }, 2)) << "never swallowed";
        swallowedAt = engine->GetClock().Time();
        startDistance = Distance();
        // newBalls runs on from Boot, so tests compare with this count rather than with zero.
        ballsBefore = newBalls;
    }
    float Distance() const {
        return glm::distance(ControlPlayer::Instance()->GetObject().GetTransform().Position(), kCentre);
    }
    // Reads x alone, taking the scale to be equal on all axes.
    float Scale() const { return ControlPlayer::Instance()->GetObject().GetTransform().LocalScale().x; }

    Whirlpool* pool = nullptr;
    int newBalls = 0, ballsBefore = 0;
    float swallowedAt = 0, startDistance = 0;
    // Empty until a stop is reported, so a value here also proves that the event came.
    std::optional<float> stoppedAfter;
    Vector3 stoppedAt{0};
};

TEST_F(WhirlpoolTest, TheBallSpiralsIntoTheCentreInASecondAndTheNextBallIsServed) {
    // An unhit target well away from the pool keeps the level from being completed during the
    // spiral.
    Play({prop_level::Target("Aside", {-4, 0.5f, 6})});
    Swallow();
    EXPECT_EQ(pool->SwallowedPlayer(), &Ball());
    EXPECT_TRUE(Ball().Rigidbody()->IsSleeping());

    RunSeconds(0.5);
    // Distance and size shrink evenly over the second: after 0.5 s, 25 of 50 steps, a start
    // distance of 1.2 would be 0.6 and the scale 0.5.
    EXPECT_NEAR(Distance(), startDistance * 0.5f, 0.05f);
    EXPECT_NEAR(Scale(), 0.5f, 0.05f);

    // A clone ball (no ControlPlayer) arriving now spirals on its own.
    const SpiralRotate* playerSpiral = pool->PlayerRotate();
    engine::SceneObject* clone = Scene().CreateObject("Clone");
    clone->SetTag("Player");
    clone->GetTransform().SetPosition(kCentre + Vector3{0.8f, 0, 0});
    clone->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    clone->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    RunFrames(2);
    // The clone's spiral is the only one listed; the ball's own is kept apart in PlayerRotate, so
    // the size is 1 and not 2.
    ASSERT_EQ(pool->SpiralRotates().size(), 1u);
    EXPECT_EQ(pool->SpiralRotates()[0]->Surround(), clone);
    EXPECT_EQ(pool->SpiralRotates()[0]->Pool(), pool);
    EXPECT_EQ(pool->PlayerRotate(), playerSpiral);
    EXPECT_EQ(pool->SwallowedPlayer(), &Ball());

    ASSERT_TRUE(RunUntil([&] { return newBalls > ballsBefore; }, 2)) << Lines();
    ASSERT_TRUE(stoppedAfter);
    EXPECT_NEAR(*stoppedAfter, 1.0f, 0.05f) << "50 steps of 0.02 s";
    EXPECT_LT(glm::distance(stoppedAt, kCentre), 0.01f);
    EXPECT_EQ(pool->PlayerRotate(), nullptr);
    // The next ball: back on its start point, full size, its own again.
    EXPECT_FALSE(Ball().BeOtherControl);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(Ball().GetObject().GetTransform().Position(), Ball().OriginalPosition());
}

TEST_F(WhirlpoolTest, ATargetSweptInIsHitAndDies) {
    // At 6 units a second the 3 units to the centre take half a second, well inside the 2 s wait
    // below.
    Play({prop_level::Target("Drifter", kCentre + Vector3{3, 0, 0})});
    LevelTarget* target = Levels().LevelRoot()->Find("Drifter")->GetComponent<LevelTarget>();
    target->Body()->SetVelocity({-6, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !pool->SpiralRotates().empty(); }, 2)) << "never swallowed";
    EXPECT_TRUE(target->Body()->IsSleeping());
    ASSERT_TRUE(RunUntil([&] { return target->IsDie(); }, 2));
    // The hit is credited to the player although no ball was shot in this test.
    EXPECT_TRUE(target->HitReasonIsPlayer);
    EXPECT_EQ(Levels().HitTargetCount(), 1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Succeed) << "its only target";
    // Longer than the one-second spiral, so it has ended even if the target died on its first
    // step. The dead target is still carried to the centre.
    RunSeconds(1.1);
    EXPECT_TRUE(pool->SpiralRotates().empty());
    EXPECT_LT(glm::distance(target->GetObject().GetTransform().Position(), kCentre), 0.01f);
}

TEST_F(WhirlpoolTest, CompletingTheLevelMidSpiralStopsTheBallWhereItIs) {
    Play({prop_level::Target("Aside", {-4, 0.5f, 6})});
    Swallow();
    // 15 of the 50 steps, which leaves the scale near 0.7 as checked at the end.
    RunSeconds(0.3);
    Levels().LevelComplete();
    EXPECT_TRUE(Ball().IsStopped());
    EXPECT_EQ(pool->PlayerRotate(), nullptr);
    // Taken after completion and compared exactly later, so even one more spiral step would fail
    // the test.
    const Vector3 at = Ball().GetObject().GetTransform().Position();
    const float scale = Scale();
    RunSeconds(0.5);
    EXPECT_EQ(Ball().GetObject().GetTransform().Position(), at);
    EXPECT_FLOAT_EQ(Scale(), scale);
    EXPECT_NEAR(scale, 0.7f, 0.05f);
}

TEST_F(WhirlpoolTest, ServingTheBallAgainMidSpiralLeavesTheNewBallInPlay) {
    Play({prop_level::Target("Aside", {-4, 0.5f, 6})});
    Swallow();
    RunSeconds(0.3);
    ASSERT_TRUE(Levels().ResetToNextBall());
    EXPECT_EQ(pool->PlayerRotate(), nullptr);
    EXPECT_FALSE(Ball().IsStopped()) << "the new ball has not been played";
    RunSeconds(0.5);
    EXPECT_EQ(Ball().GetObject().GetTransform().Position(), Ball().OriginalPosition()) << "no longer pulled";
    EXPECT_FLOAT_EQ(Scale(), 1);

    // Its shot is a whole turn, not ended at once.
    const int before = newBalls;
    ASSERT_TRUE(Shoot(0, 2)) << shootError;
    RunSeconds(0.3);
    EXPECT_EQ(newBalls, before);
}

}  // namespace
