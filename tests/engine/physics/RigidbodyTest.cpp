/*
 * Drives rigid bodies through fixed steps of 0.02 s and compares velocity, position and sleep
 * state with values worked out by hand. Each test places objects with the Ball, Box and Floor
 * helpers, configures them through Body, then calls Steps to advance the simulation, so 50 steps
 * stand for one second. Set-up and forces have to come before the steps whose outcome is checked.
 * A pose exists twice, in the object's transform and in the body, and several tests check that
 * both agree after one side was changed. Balls have a mass of 1 kg unless a test sets another.
 */
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <cmath>

namespace physics_test {
namespace {

using engine::ForceMode;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, ImpulseOf24OnA1KgBallGives24MetresPerSecond) {
    auto* ball = Ball("Ball", {0, 5, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->AddForce({0, 0, 24}, ForceMode::Impulse);
    // An impulse shows in the velocity at once, before a step runs: 24 / 1 kg = 24 m/s.
    EXPECT_FLOAT_EQ(Body(ball)->Velocity().z, 24.0f);
    Steps(1);
    EXPECT_NEAR(Body(ball)->Velocity().z, 24.0f, 1e-4f);
    // The step already moves the ball at the new velocity: 24 m/s for 0.02 s is 0.48 m.
    EXPECT_NEAR(ball->GetTransform().Position().z, 24.0f * 0.02f, 1e-4f);
}

// Each mode on a 2 kg body, no gravity, no drag: the velocity after one step.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step for an input of 10 along x
    };
    // Mass divides only Force and Impulse, and the step length scales only Force and Acceleration.
    // That gives 0.1, 0.2, 5 and 10 m/s in this order.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        auto* o = Ball("Ball", {x, 5, 0});
        // Earlier balls stay in the scene, so each new one starts 3 m further along x, clear of
        // the others.
        x += 3;
        auto* rb = Body(o);
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-5f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, DragOverOneSecondMatchesPerStepDamping) {
    struct Case {
        float drag;
    };
    for (const Case c : {Case{0.5f}, Case{2.0f}, Case{10.0f}}) {
        auto* o = Ball("Ball", {0, 50, 0});
        auto* rb = Body(o);
        rb->SetUseGravity(false);
        rb->SetDrag(c.drag);
        rb->SetVelocity({10, 0, 0});
        Steps(50);
        // Each step multiplies the velocity by 1 - drag * 0.02. For a drag of 2 that is 0.96^50,
        // about 1.30 m/s, while continuous decay (e^-2) would give 1.35 and miss the tolerance of
        // 0.01.
        const float expected = 10.0f * std::pow(1.0f - c.drag * 0.02f, 50.0f);
        EXPECT_NEAR(rb->Velocity().x, expected, 1e-3f * 10) << "drag " << c.drag;
        // The next case starts at the same spot, which has to be free again.
        Scene().DestroyImmediate(o);
    }
}

TEST_F(RigidbodyTest, KinematicSwitchKeepsThePoseAndStopsTheBody) {
    auto* o = Ball("Ball", {0, 10, 0});
    auto* rb = Body(o);
    rb->SetVelocity({3, 0, 0});
    Steps(10);
    // Taken in mid-flight, with the ball both drifting and falling, so any motion left after the
    // switch would show.
    const Vector3 at = o->GetTransform().Position();
    rb->SetIsKinematic(true);
    Steps(10);
    // Exact equality is intended: a kinematic body whose transform is left alone must not drift at
    // all.
    EXPECT_EQ(o->GetTransform().Position(), at);
    EXPECT_EQ(rb->Position(), at);
    // Back to dynamic: from rest, at the same place, then gravity takes over.
    rb->SetIsKinematic(false);
    // The 3 m/s and the fall speed from before the switch are gone, not stored and restored.
    EXPECT_EQ(rb->Velocity(), Vector3(0));
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().x, at.x, 1e-5f);
    EXPECT_LT(o->GetTransform().Position().y, at.y);
    // Exactly one step of gravity, about -0.196 m/s: nothing built up during the ten kinematic
    // steps.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Floor();
    auto* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, true);
    Body(pusher)->SetIsKinematic(true);
    auto* cube = Box("Cube", {0, 0.5f, 0}, {1, 1, 1}, true);
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        // Small moves with a step after each make a push of 0.05 / 0.02 = 2.5 m/s; a single large
        // move would not test a steady push.
        pusher->GetTransform().Translate({0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 0.5f, 1e-4f);
    // The pusher ends at 0.5 with its front face at 1.0, so a cube in full contact would be
    // centred near 1.5. The bound leaves room for overlap.
    EXPECT_GT(cube->GetTransform().Position().x, 0.9f);
}

TEST_F(RigidbodyTest, DynamicBodyMovedByCodeIsTeleportedKeepingItsVelocity) {
    auto* o = Ball("Ball", {0, 10, 0});
    auto* rb = Body(o);
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Steps(2);
    o->GetTransform().SetPosition({5, 3, 5});
    Steps(1);
    // The step first takes over the new position and then moves on at the kept 1 m/s: 5 + 0.02 =
    // 5.02.
    EXPECT_NEAR(o->GetTransform().Position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().Position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildOfABodyMovesWithItAndWorldPoseGoesThroughTheParent) {
    auto* parent = Scene().CreateObject("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto* o = Ball("Ball", {0, 0, 0});
    o->SetParent(parent, false);
    o->GetTransform().SetLocalPosition({0, 5, 0});
    Body(o)->SetUseGravity(false);
    // The parent is turned by 90 degrees, so a velocity read in its space would move the ball
    // along world x. In world space, 25 steps are 0.5 s and carry it 1 m along z.
    Body(o)->SetVelocity({0, 0, 2});  // world
    Steps(25);
    EXPECT_NEAR(o->GetTransform().Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().Position().z, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, BallSleepsAtRestAndForcesWakeIt) {
    Floor();
    auto* o = Ball("Ball", {0, 0.5f, 0});
    auto* rb = Body(o);
    rb->SetSleepThreshold(5);  // the player ball's value
    Steps(40);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 5}, ForceMode::Impulse);
    // Checked before the next step, because AddForce itself has to wake the body.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    // 5 m/s for one step is 0.1 m; half of that is asked for, to allow for contact with the floor.
    EXPECT_GT(o->GetTransform().Position().z, 0.05f);
}

TEST_F(RigidbodyTest, SleepStopsTheBodyAndMovingItByCodeKeepsItAsleep) {
    auto* o = Ball("Ball", {0, 10, 0});
    auto* rb = Body(o);
    rb->SetVelocity({5, 5, 0});
    Steps(3);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->Velocity(), Vector3(0));
    o->GetTransform().SetPosition({1, 2, 3});
    // Gravity is still on, so a body woken by the move would fall and break the exact comparisons
    // below.
    Steps(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(o->GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(rb->Position(), Vector3(1, 2, 3));
}

TEST_F(RigidbodyTest, SleepThresholdIsMassNormalisedKineticEnergy) {
    // Rolling at 2 m/s: E = 2 J/kg, so a threshold of 5 lets it sleep and the default does not.
    Floor();
    auto* slow = Ball("Slow", {0, 0.5f, 0});
    auto* keep = Ball("Keep", {3, 0.5f, 0});
    Body(slow)->SetSleepThreshold(5);
    for (auto* o : {slow, keep}) {
        // Angular drag would take speed out of the rolling and could bring Keep to rest as well.
        Body(o)->SetAngularDrag(0);
        Body(o)->SetVelocity({0, 0, 2});
    }
    Steps(30);
    EXPECT_TRUE(Body(slow)->IsSleeping());
    EXPECT_FALSE(Body(keep)->IsSleeping());
}

TEST_F(RigidbodyTest, ExplosionForceFallsOffLinearlyToTheRadius) {
    const Vector3 centre{0, 5, 0};
    struct Case {
        float distance;
        float expectedSpeed;
    };
    // The speed is 10 * (1 - distance / 4): 7.5 at 1 m and 2.5 at 3 m. At 5 m the formula would
    // turn negative, and the ball must be left alone, not pulled in.
    const Case cases[] = {{1, 10 * (1 - 1.0f / 4)}, {3, 10 * (1 - 3.0f / 4)}, {5, 0}};
    for (const Case& c : cases) {
        auto* o = Ball("Ball", centre + Vector3(c.distance, 0, 0));
        auto* rb = Body(o);
        rb->SetUseGravity(false);
        rb->AddExplosionForce(10, centre, 4, 0, ForceMode::VelocityChange);
        EXPECT_NEAR(glm::length(rb->Velocity()), c.expectedSpeed, 1e-4f) << "at " << c.distance;
        if (c.expectedSpeed > 0) {
            EXPECT_NEAR(rb->Velocity().y, 0, 1e-5f);
        }
        Scene().DestroyImmediate(o);
    }
    // The upwards modifier lowers the apparent centre: the push gains an upward part.
    auto* o = Ball("Lifted", centre + Vector3(2, 0, 0));
    // Gravity may stay on here, since the velocity is read before any step.
    Body(o)->AddExplosionForce(10, centre, 4, 2, ForceMode::VelocityChange);
    const Vector3 v = Body(o)->Velocity();
    // The falloff uses the distance to the real centre: 10 * (1 - 2 / 4) = 5. Measured from the
    // lowered centre, about 2.83 m away, it would be roughly 2.9.
    EXPECT_NEAR(glm::length(v), 5.0f, 1e-4f);
    EXPECT_NEAR(v.x, v.y, 1e-4f);  // from (0, 3, 0) towards (2, 5, 0): 45 degrees up
}

TEST_F(RigidbodyTest, NonFiniteInputIsRejectedAndTheBodyKeepsItsState) {
    auto* o = Ball("Ball", {0, 10, 0});
    auto* rb = Body(o);
    rb->SetVelocity({1, 2, 3});
    Steps(1);
    const Vector3 v = rb->Velocity(), p = rb->Position();
    const float nan = std::nanf(""), inf = INFINITY;
    rb->AddForce({nan, 0, 0}, ForceMode::Impulse);
    rb->AddForce({0, inf, 0}, ForceMode::Force);
    // A finite force is refused too when the point it acts on is not finite.
    rb->AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb->AddExplosionForce(inf, {0, 0, 0}, 5);
    rb->SetVelocity({nan, 0, 0});
    rb->SetAngularVelocity({0, inf, 0});
    rb->SetPosition({inf, 0, 0});
    rb->SetMass(nan);
    // Finite values can be out of range as well: a negative mass or drag is refused like a NaN.
    rb->SetMass(-1);
    rb->SetDrag(-0.5f);
    EXPECT_EQ(rb->Velocity(), v);
    EXPECT_EQ(rb->Position(), p);
    EXPECT_EQ(rb->Mass(), 1.0f);
    EXPECT_EQ(rb->Drag(), 0.0f);
    // Ten bad calls were made above, so at least ten errors are expected.
    EXPECT_GE(engine->GetLog().Count(engine::LogLevel::Error), 10u);
    EXPECT_TRUE(engine->GetLog().Contains("non-finite force", engine::LogLevel::Error));
    // A bad value held back until the next step would only surface now, as the checks above ran
    // before one.
    Steps(5);
    EXPECT_TRUE(engine::math::IsFinite(o->GetTransform().Position()));
}

TEST_F(RigidbodyTest, ScaleOfTheObjectScalesItsShapes) {
    Floor();
    auto* o = Ball("Big", {0, 3, 0});
    o->GetTransform().SetLocalScale({2, 2, 2});
    Steps(100);
    EXPECT_NEAR(o->GetTransform().Position().y, 1.0f, 0.02f);
    // Shrinking at run time lets it sink onto its new size.
    o->GetTransform().SetLocalScale({1, 1, 1});
    // The ball may have fallen asleep at rest, and a sleeping body would hang at its old height
    // instead of sinking.
    Body(o)->WakeUp();
    Steps(60);
    EXPECT_NEAR(o->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, FrozenRotationAndPositionAxesStayPut) {
    Floor();
    auto* o = Box("Cube", {0, 0.5f, 0}, {1, 1, 1}, true);
    Body(o)->SetConstraints(engine::kFreezeRotation | engine::kFreezePositionX);
    // The push acts on the top face, half a metre above the centre, so it would tip the cube if
    // rotation were free.
    Body(o)->AddForceAtPosition({30, 0, 30}, {0, 1, 0}, ForceMode::Impulse);
    Steps(20);
    EXPECT_NEAR(o->GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_GT(o->GetTransform().Position().z, 0.5f);
    const engine::Quaternion q = o->GetTransform().Rotation();
    // q and -q are the same rotation, so only the size of w counts; 1 means no turn.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
