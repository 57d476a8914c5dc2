// The figure (tests/fixtures/levels/Figure.json placed into a fixture level): kinematic and
// swaying until hit, knocked back by the ball in proportion to the impact speed, a limp ragdoll
// that stays joined and falls within the field even at the ball's full strength, the touch of a foreign target, death only by its timer, and the next ball held
// back while it is still reacting.

#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "game/ball/ControlPlayer.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/HumanoidObjPart.h"
#include "game/level_objects/LevelTargetMan.h"
#include "tests/game/level_objects/TargetLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using namespace target_testing;

constexpr float kFrame = static_cast<float>(testing_support::kFrame);

json FigureAt(float x, float z) {
    auto placed = LevelTargetMan::PlaceFigure(LoadFixture("Figure.json"), "", "Figure", {x, 0, z});
    // A function that returns a value cannot use ASSERT, so a failure is recorded here and an
    // empty node is returned in place of the figure.
    EXPECT_TRUE(placed.Ok()) << placed.Error();
    return placed.Ok() ? placed.Value() : json::object();
}

json Spare() { return Block("Spare", 5, 10, {{"IsMovable", true}}); }

class FigureTest : public TargetLevelTest {
protected:
    LevelTargetMan& Figure() { return Target<LevelTargetMan>("Figure"); }
    // With false it asks that no body at all is kinematic, not merely that some are free. An empty
    // list would pass either way, which is why the strike test first checks for 11 bodies.
    bool AllKinematic(bool kinematic) {
        const auto& bodies = Figure().BodyObjs();
        return std::all_of(bodies.begin(), bodies.end(), [&](const auto& b) { return b->IsKinematic() == kinematic; });
    }
    // The largest gap between the two ends of any of the figure's joints (0 when all hold).
    float WorstJointGap() {
        float worst = 0;
        for (engine::Joint* j : Figure().GetObject().GetComponentsInChildren<engine::Joint>(true)) {
            // A joint that is no longer active counts as torn: the huge gap fails any limit a test
            // may set.
            if (!j->IsActive()) return 1e9f;
            // Both anchors mark the same point, seen from the two joined bodies, so their distance
            // in world space is how far the joint has been pulled apart.
            worst = std::max(worst, glm::distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
        }
        return worst;
    }
};

struct Strike {
    const char* name;
    float speed;  // of the ball, straight at the figure
};

class FigureStrikeTest : public FigureTest, public ::testing::WithParamInterface<Strike> {};

TEST_P(FigureStrikeTest, SwaysKinematicUntilTheBallStrikesThenIsKnockedBackAlongTheBallsTravel) {
    Play({FigureAt(0, 3), Spare()});
    LevelTargetMan& fig = Figure();
    ASSERT_EQ(fig.BodyObjs().size(), 11u);
    EXPECT_TRUE(AllKinematic(true));
    for (const auto& b : fig.BodyObjs()) EXPECT_NE(b->GetComponent<HumanoidObjPart>(), nullptr) << b->GetObject().Name();
    EXPECT_EQ(fig.Body(), fig.MainRig.Get());
    EXPECT_EQ(fig.MainRig->GetObject().Name(), "Pelvis");
    EXPECT_TRUE(Registered(fig));
    // Taken before the first frames after Play, so that the idle sway has something to differ
    // from.
    const engine::Quaternion rest = fig.GetTransform().Rotation();
    RunSeconds(0.6);
    EXPECT_NE(fig.GetTransform().Rotation(), rest) << "the idle sway";
    EXPECT_FALSE(fig.HitReasonIsPlayer) << "the sway is no displacement";

    const float speed = GetParam().speed;
    // The height 0.93 is that of the pelvis, the body whose velocity is checked below.
    engine::Rigidbody& ball = TestBall({0, 0.93f, 1}, {0, 0, speed});
    // The velocity has to be read as soon as the hit is seen; gravity and the floor would change
    // it in later frames.
    ASSERT_GE(SecondsUntil([&] { return fig.Hit(); }, 1), 0);
    // The knock along the ball's travel and a little up, in proportion to the impact speed (the
    // strike itself, after the knock, may add a little more).
    const engine::Vector3 v = fig.MainRig->Velocity();
    // The tolerance grows with the speed, a quarter of the expected knock, so the same check
    // serves 20 and 8. It takes both cases together to show that the knock is in proportion.
    EXPECT_NEAR(v.z, speed * LevelTargetMan::KnockBack, 0.25f * speed * LevelTargetMan::KnockBack);
    EXPECT_NEAR(v.y, speed * LevelTargetMan::KnockLift, 0.5f);
    EXPECT_NEAR(v.x, 0, 0.05f);
    EXPECT_NEAR(ball.Velocity().z, speed, 0.2f) << "the ball keeps its speed";
    EXPECT_TRUE(fig.HitReasonIsPlayer);
    EXPECT_TRUE(fig.IsHitting);
    EXPECT_TRUE(AllKinematic(false));
    // The sway has to end with the kinematic state, or it could go on turning a figure that the
    // physics now moves.
    EXPECT_FALSE(fig.animator->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, FigureStrikeTest, ::testing::Values(Strike{"Fast", 20}, Strike{"Slow", 8}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FigureKnockTest, GoesAlongTheBallsTravelAcrossTheFloorWithALittleLift) {
    // The length of (0, -6, 8) is 10, of which only 8 runs across the floor. A knock worked out
    // from the flat part alone would give 8 times KnockBack and fail.
    const engine::Vector3 k = LevelTargetMan::Knock({0, -6, 8});
    EXPECT_NEAR(k.x, 0, 1e-5f);
    EXPECT_NEAR(k.z, 10 * LevelTargetMan::KnockBack, 1e-4f) << "the whole impact speed, along the travel";
    EXPECT_NEAR(k.y, 10 * LevelTargetMan::KnockLift, 1e-4f) << "up, whatever the ball's own fall";
    // There is no direction across the floor to normalise here. The sideways part must come out as
    // 0 and not as NaN, while the lift still follows the speed of 5.
    const engine::Vector3 straightDown = LevelTargetMan::Knock({0, -5, 0});
    EXPECT_NEAR(glm::length(engine::Vector2(straightDown.x, straightDown.z)), 0, 1e-6f);
    EXPECT_NEAR(straightDown.y, 5 * LevelTargetMan::KnockLift, 1e-5f);
    // No speed gives exactly zero, without a lift of its own.
    EXPECT_EQ(LevelTargetMan::Knock({0, 0, 0}), engine::Vector3(0));
}

// Where and how hard the ball strikes a figure standing at (0, 3) on the 13 x 26 floor.
struct Blow {
    const char* name;
    float x, y;  // the ball's start, at z = 1
    engine::Vector3 velocity;
};

class FigureCrumpleTest : public FigureTest, public ::testing::WithParamInterface<Blow> {};

// Struck as hard as the ball goes (or gently), the figure folds and falls where it stood: down
// within a second and a half, no part thrown higher than a little above its own head or past the
// floor, and lying down when it dies.
TEST_P(FigureCrumpleTest, StruckFallsWithinTheFieldAndEndsLyingOnTheFloor) {
    Play({FigureAt(0, 3), Spare()});
    LevelTargetMan& fig = Figure();
    // Lets the sway get under way, so that the blow meets the figure in mid-motion and not in its
    // rest pose.
    RunSeconds(0.6);
    TestBall({GetParam().x, GetParam().y, 1}, GetParam().velocity);
    ASSERT_GE(SecondsUntil([&] { return fig.HitReasonIsPlayer; }, 1), 0);
    float top = 0, side = 0, far = 0;
    std::map<std::string, engine::Vector3> last;
    engine::Rigidbody& head = *fig.GetObject().Find("Head")->GetComponent<engine::Rigidbody>();
    int frames = 0, downAt = -1;  // frames after the strike until pelvis and head are down
    ASSERT_GE(SecondsUntil([&] {
        ++frames;
        // Only the first frame with both parts down is kept; a later bounce does not move it. The
        // head has the higher limit because it may come to lie on other parts.
        if (downAt < 0 && fig.MainRig->Position().y < 0.4f && head.Position().y < 0.6f) downAt = frames;
        for (const auto& b : fig.BodyObjs()) {
            const engine::Vector3 p = b->Position();
            top = std::max(top, p.y);
            side = std::max(side, std::abs(p.x));
            far = std::max(far, std::abs(p.z));
            // Stops at death, so the map keeps the pose the figure had while it was still alive.
            if (!fig.IsDie()) last[b->GetObject().Name()] = p;
        }
        return fig.IsDie();
    }, 3), 0);
    // Has to be checked on its own: a figure that never falls leaves -1, which would pass the time
    // limit below.
    EXPECT_GE(downAt, 0);
    EXPECT_LE(downAt * kFrame, 1.5f) << "it folds and falls at once, not standing about";
    // Leaves about 0.67 above the standing head, measured at the centres of the bodies.
    EXPECT_LT(top, 2.3f) << "the head stands at 1.63: nothing is thrown up";
    EXPECT_LT(side, 6.5f - 0.5f) << "inside the side walls";
    EXPECT_LT(far, 13.0f - 2.0f) << "well inside the floor's far end";
    // The names must be those of the fixture's bodies, because the map answers an unknown name
    // with a zero vector.
    EXPECT_LT(last["Pelvis"].y, 0.4f) << "the pelvis stood at 0.93";
    EXPECT_LT(last["Torso"].y, 0.4f) << "the torso stood at 1.23";
    EXPECT_LT(last["Head"].y, 0.5f) << "the head stood at 1.63";
}

// The slanted shots are aimed by their start points. From (-3, 1) to the figure at (0, 3) is 3
// across and 2 ahead, hence 40 and 40 * 2 / 3; from (-2, 1) it is 2 and 2, hence 8 and 8.
INSTANTIATE_TEST_SUITE_P(Cases, FigureCrumpleTest,
                         ::testing::Values(Blow{"FullStrengthAtTheLegs", 0, 0.5f, {0, 0, 24}},
                                           Blow{"FullStrengthAtTheChest", 0, 1.25f, {0, 0, 24}},
                                           Blow{"FullStrengthAtTheHead", 0, 1.6f, {0, 0, 24}},
                                           Blow{"GlancingAtTheArm", -0.5f, 1.1f, {0, 0, 24}},
                                           Blow{"AtTopSpeedFromTheSide", -3, 0.9f, {40, 0, 40 * 2.0f / 3.0f}},
                                           Blow{"SlowDiagonal", -2, 0.5f, {8, 0, 8}},
                                           Blow{"SlowAtTheChest", 0, 1.2f, {0, 0, 6}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FigureTest, GoesLimpStaysJoinedFadesWholeAndDiesOnlyTwoSecondsAfterItsFade) {
    // A hit target slides into its legs: no throw, the ragdoll just collapses.
    Play({FigureAt(0, 3), Block("Pusher", 0, 0.5f, {{"IsMovable", true}}, {0.6f, 0.6f, 0.6f}), Spare()});
    LevelTargetMan& fig = Figure();
    GameObjPool* bursts = EffectPoolManager::Instance()->TargetEffectPool();
    // The pool is shared, so the bursts are counted as a difference from here.
    const int burstsBefore = bursts->SpawnedCount();
    RunSeconds(0.6);
    LevelTarget& pusher = Target("Pusher");
    // Marks the pusher as already hit, so that its touch passes the hit on. The next test leaves
    // this line out, and there the figure stays kinematic.
    pusher.BeenHitByPlayer();
    pusher.Body()->SetUseGravity(false);
    // From z 0.5 it has at most 2.5 to go, less half its own size of 0.6, so at 3 per second it
    // arrives within the one second allowed below.
    pusher.Body()->SetVelocity({0, 0, 3});
    ASSERT_GE(SecondsUntil([&] { return fig.HitReasonIsPlayer; }, 1), 0) << "chained by the hit target";
    EXPECT_TRUE(AllKinematic(false));

    float worstGap = 0;
    const double died = SecondsUntil([&] {
        // Not measured after death, when the figure is inactive and an inactive joint would report
        // the huge gap.
        if (!fig.IsDie()) worstGap = std::max(worstGap, WorstJointGap());
        return fig.IsDie();
    }, 3);
    // Counted from the hit: the two seconds of the test's name and 0.4 before them, give or take
    // two and a half frames.
    EXPECT_NEAR(died, 2.4, 2.5 * kFrame) << "no rest test for a figure";
    EXPECT_LT(worstGap, 0.05f) << "the joints held";
    EXPECT_LT(fig.MainRig->Position().y, 0.6f) << "collapsed onto the floor";
    // The figure is inactive by now, so the search has to include inactive objects. Each mesh must
    // have reached the death colour, which is compared by its blue channel.
    for (const auto* r : fig.GetObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_NEAR(r->material->color.b, fig.DeathColor.b, 1e-5f) << r->GetObject().Parent()->Name();
    EXPECT_FALSE(fig.GetObject().ActiveSelf());
    EXPECT_FALSE(Registered(fig));
    // One burst for the whole figure, not one for each of its 11 bodies.
    EXPECT_EQ(bursts->SpawnedCount() - burstsBefore, 1);
}

TEST_F(FigureTest, TheFirstTouchOfAnUnhitForeignTargetEndsItsContactHandling) {
    Play({FigureAt(0, 3), Block("Pusher", 0, 0.5f, {{"IsMovable", true}}, {0.6f, 0.6f, 0.6f}), Spare()});
    LevelTargetMan& fig = Figure();
    RunSeconds(0.6);
    LevelTarget& pusher = Target("Pusher");
    pusher.Body()->SetUseGravity(false);
    pusher.Body()->SetVelocity({0, 0, 3});
    // The two flags tell different things: Hit() is true after any first contact that is handled,
    // HitReasonIsPlayer only when the contact leads back to the ball.
    ASSERT_GE(SecondsUntil([&] { return fig.Hit(); }, 1), 0);
    EXPECT_FALSE(fig.HitReasonIsPlayer);
    EXPECT_TRUE(AllKinematic(true));
    TestBall({0, 1.2f, 1}, {0, 0, 10});
    // At 10 per second the ball covers 5 in this time and the figure is 2 away, so it does arrive;
    // its contact is ignored because the first one is already spent.
    RunSeconds(0.5);
    EXPECT_FALSE(fig.HitReasonIsPlayer);
    EXPECT_TRUE(AllKinematic(true));
}

TEST_F(FigureTest, TheNextBallWaitsWhileTheStruckFigureIsStillReacting) {
    Play({FigureAt(0, 3), Spare()});
    int newBalls = 0;
    // Subscribed after Play, so a ball served during the start is not counted.
    Levels().OnNewBall.Subscribe([&] { ++newBalls; });
    LevelTargetMan& fig = Figure();
    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    ASSERT_GE(SecondsUntil([&] { return fig.HitReasonIsPlayer; }, 3), 0) << Lines();
    bool heldBack = false;
    ASSERT_GE(SecondsUntil([&] {
        // Checked in every frame: once a new ball is out, the figure must have finished reacting
        // or have left the register.
        EXPECT_TRUE(newBalls == 0 || !fig.IsHitting || !Registered(fig)) << "served while the figure reacts";
        // Notes that the ball really did stand still while the figure was registered. Without such
        // a moment there was nothing to hold back and the test would prove little.
        heldBack = heldBack || (ControlPlayer::Instance()->StopMove() && Registered(fig));
        return newBalls > 0;
    }, 10), 0) << Lines();
    EXPECT_TRUE(heldBack) << "the ball came to rest before the figure died";
    EXPECT_TRUE(fig.IsDie());
}

struct BadFigure {
    const char* name;
    json node;
    const char* placeName;
    const char* says;
};

// Needs no engine, because PlaceFigure works on JSON alone.
class BadFigureTest : public ::testing::TestWithParam<BadFigure> {};

TEST_P(BadFigureTest, PlacingABrokenFigureNodeIsAnsweredWithThePlace) {
    auto placed = LevelTargetMan::PlaceFigure(GetParam().node, "", GetParam().placeName, {0, 0, 0});
    ASSERT_FALSE(placed.Ok());
    EXPECT_NE(placed.Error().find(GetParam().says), std::string::npos) << placed.Error();
}

// The place in a message is a path into the node: the 7 is the second child, hence
// figure/children/1. A slash is refused in a name because it separates the names in object paths
// such as Stack/Man.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFigureTest,
    ::testing::Values(BadFigure{"NotAnObject", json::array(), "F", "figure: expected an object node"},
                      BadFigure{"BadChild", {{"name", "F"}, {"children", {{{"name", "A"}}, 7}}}, "F", "figure/children/1"},
                      BadFigure{"BadComponents", {{"name", "F"}, {"components", "x"}}, "F",
                                "figure/components: expected a list"},
                      BadFigure{"NameWithSlash", {{"name", "F"}}, "a/b", "expected a name without '/'"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FigurePlaceTest, ReferencesBecomeRelativeToTheLevelRoot) {
    auto placed = LevelTargetMan::PlaceFigure(LoadFixture("Figure.json"), "Stack", "Man", {1, 2, 3});
    ASSERT_TRUE(placed.Ok()) << placed.Error();
    const json& n = placed.Value();
    EXPECT_EQ(n["name"], "Man");
    EXPECT_EQ(n["position"], json::array({1.0, 2.0, 3.0}));
    int joints = 0;
    // The joints sit on the figure's direct children, so one level of nesting is enough to reach
    // them.
    for (const json& part : n["children"])
        for (const json& c : part["components"])
            if (c.contains("ConnectedBody")) {
                ++joints;
                // Searching backwards from position 0 can match only at the very start, so this
                // tests for a prefix: the parent's path, then the new name.
                EXPECT_EQ(c["ConnectedBody"].get<std::string>().rfind("Stack/Man/", 0), 0u) << c.dump();
            }
    // 11 bodies without the pelvis leave 10. The count also shows that the loop above did find
    // joints to check.
    EXPECT_EQ(joints, 10) << "every body but the pelvis hangs on another";
}

}  // namespace
