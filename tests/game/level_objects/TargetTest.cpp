// Plain targets on small fixture levels: what counts as a hit (displacement after the resting
// place is recorded, contacts with hit and unhit targets), when a hit target dies, how it looks
// once dead, and a target without a mesh renderer.

#include "engine/physics/Rigidbody.h"
#include "game/effects/GradientByMat.h"
#include "game/level_objects/EffectPoolManager.h"
#include "tests/game/level_objects/TargetLevel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace target_testing;

// The shared frame length as a float, used for the margin on the time of death.
constexpr float kFrame = static_cast<float>(testing_support::kFrame);

// A far, movable target that is never touched, so one hit does not end the level.
json Spare() { return Block("Spare", 5, 10, {{"IsMovable", true}}); }

// Moves the body without touching its velocity, so the target is displaced but stays at rest. The
// shift starts from the current position, so nudges add up: 0.15 and then 0.08 leave it 0.23 from
// its start.
void Nudge(LevelTarget& t, float dx) {
    engine::Rigidbody* b = t.Body();
    b->SetPosition(b->Position() + engine::Vector3(dx, 0, 0));
}

class TargetTest : public TargetLevelTest {};

struct NudgeCase {
    const char* name;
    double firstAt;      // seconds of play before the 0.15 nudge
    float secondNudge;   // a further nudge at 1.2 s (0: none)
    bool hit;
};

class TargetNudgeTest : public TargetTest, public ::testing::WithParamInterface<NudgeCase> {};

// Play starts at 0, the resting place is recorded at 0.5 s, a second nudge comes at 1.2 s if there
// is one, and the outcome is read at 1.5 s.
TEST_P(TargetNudgeTest, ANudgeCountsOnlyAgainstTheRestingPlaceRecordedHalfASecondAfterWaking) {
    const NudgeCase& c = GetParam();
    Play({Block("T", 0, 0), Spare()});
    LevelTarget& t = Target("T");
    RunSeconds(c.firstAt);
    Nudge(t, 0.15f);
    // Waits out the rest of the 1.2 s, so the second nudge comes at the same moment whenever the
    // first one was.
    RunSeconds(1.2 - c.firstAt);
    if (c.secondNudge != 0) Nudge(t, c.secondNudge);
    RunSeconds(0.3);
    EXPECT_EQ(t.HitReasonIsPlayer, c.hit);
    EXPECT_EQ(t.IsHitting, c.hit);
    EXPECT_EQ(Levels().HitTargetCount(), c.hit ? 1 : 0) << "reported to the level manager";
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetNudgeTest,
                         ::testing::Values(NudgeCase{"AfterTheRecord", 0.6, 0, true},
                                           // 0.23 from where it woke, 0.08 from the shifted record
                                           NudgeCase{"WithinTheFirstHalfSecondShiftsTheRecord", 0.2, 0.08f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DeathCase {
    const char* name;
    std::function<void(LevelTarget&)> knock;  // at 0.6 s of play
    // Counted from the frame in which the hit is seen, not from the knock.
    double dieAfterHit;                       // seconds
};

class TargetDeathTest : public TargetTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(TargetDeathTest, AHitTargetDiesAtRestAfterItsFadeOrOnceFallenOrTwoSecondsLater) {
    const DeathCase& c = GetParam();
    Play({Block("T", 0, 0), Spare()});
    LevelTarget& t = Target("T");
    RunSeconds(0.6);
    c.knock(t);
    // SecondsUntil returns -1 when time runs out, so a result of zero or more means that the hit
    // came.
    ASSERT_GE(SecondsUntil([&] { return t.HitReasonIsPlayer; }, 0.5), 0) << "hit by its displacement";
    const double died = SecondsUntil([&] { return t.IsDie(); }, 3);
    // The hit and the death are each noticed only at the end of a frame, so the measured time can
    // be off by a frame or two. A target that never dies gives -1 and fails here.
    EXPECT_NEAR(died, c.dieAfterHit, 2.5 * kFrame);
    EXPECT_FALSE(Registered(t));
}

// At rest or fallen, a target dies 0.4 s after the hit. One that keeps moving gets two seconds
// first, which makes 2.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetDeathTest,
    ::testing::Values(DeathCase{"StopsAtOnce", [](LevelTarget& target) { Nudge(target, 0.15f); }, 0.4},
                      DeathCase{"KeepsMoving",
                                [](LevelTarget& target) {
                                    target.Body()->SetUseGravity(false);  // no weight, no friction: it slides on
                                    // Slides along x = 0, well clear of the spare at x = 5.
                                    target.Body()->SetVelocity({0, 0, 3});
                                },
                                2.4},
                      DeathCase{"FellOffTheLevel",
                                [](LevelTarget& target) {
                                    target.Body()->SetPosition({0, -12, 0});
                                    // Still falling, so it can't count as at rest: the early death
                                    // has to come from its height.
                                    target.Body()->SetVelocity({0, -5, 0});
                                },
                                0.4}),
    [](const auto& p) { return std::string(p.param.name); });

class TargetLookTest : public TargetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TargetLookTest, ADeadTargetEndsInItsDeathColourMaterialAndVanishesInABurstUnlessToldToStay) {
    const bool disappear = GetParam();
    Play({Block("T", 0, 0, {{"DieDisappear", disappear}, {"DeathColor", {0.2, 0.3, 0.9, 1}}}), Spare()});
    LevelTarget& t = Target("T");
    GameObjPool* bursts = EffectPoolManager::Instance()->TargetEffectPool();
    ASSERT_NE(bursts, nullptr);
    // Only the difference is checked, so bursts spawned earlier don't matter.
    const int burstsBefore = bursts->SpawnedCount();
    RunSeconds(0.6);
    Nudge(t, 0.15f);
    ASSERT_GE(SecondsUntil([&] { return t.IsDie(); }, 1), 0);

    // The fade is looked up by its start and end colours, so the first one must equal the mesh
    // colour that Block writes.
    const auto* fade = GradientByMat::Instance()->GetGradientList(engine::Color(1.0f, 0.42f, 0.38f, 1), t.DeathColor);
    ASSERT_NE(fade, nullptr) << "prepared at wake-up";
    ASSERT_FALSE(fade->empty());
    // Compares the material itself, not just its colour: the target has to show the shared one and
    // not a copy.
    EXPECT_EQ(t.Renderer->material, fade->back()) << "the last step of the shared fade";
    const engine::Color shown = t.Renderer->material->color;
    EXPECT_NEAR(shown.r, t.DeathColor.r, 1e-5f);
    EXPECT_NEAR(shown.g, t.DeathColor.g, 1e-5f);
    EXPECT_NEAR(shown.b, t.DeathColor.b, 1e-5f);
    EXPECT_EQ(t.GetObject().ActiveSelf(), !disappear);
    // The burst goes with vanishing; a target told to stay dies without one.
    EXPECT_EQ(bursts->SpawnedCount() - burstsBefore, disappear ? 1 : 0);
    EXPECT_FALSE(Registered(t)) << "unregistered either way";
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing) << "the spare still stands";
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetLookTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Disappears" : "Stays"; });

struct TouchCase {
    const char* name;
    bool pusherHit;  // the sliding target was hit before it touches the other
};

class TargetTouchTest : public TargetTest, public ::testing::WithParamInterface<TouchCase> {};

// A slides into B under both conditions; the only difference is whether A was hit beforehand.
TEST_P(TargetTouchTest, OnlyAHitTargetPassesTheHitOnByTouch) {
    // Both movable, so only the contact can count.
    Play({Block("A", 0, 0, {{"IsMovable", true}}), Block("B", 0, 3, {{"IsMovable", true}}), Spare()});
    LevelTarget& a = Target("A");
    LevelTarget& b = Target("B");
    RunSeconds(0.6);
    // Marks A as hit without any contact, so the touch with B is the first one that could pass the
    // hit on.
    if (GetParam().pusherHit) a.BeenHitByPlayer();
    a.Body()->SetUseGravity(false);
    // The facing sides are 2 m apart, so at 4 m/s A arrives after about half a second, well within
    // the 1.5 s limit.
    a.Body()->SetVelocity({0, 0, 4});
    // B has no other reason to move, so a shift of 0.05 proves the contact took place; without
    // this check the unhit case would pass even if A never arrived.
    ASSERT_GE(SecondsUntil([&] { return b.Body()->Position().z > 3.05f; }, 1.5), 0) << "A reached B";
    RunFrames(2);
    EXPECT_EQ(b.HitReasonIsPlayer, GetParam().pusherHit);
    EXPECT_EQ(a.HitReasonIsPlayer, GetParam().pusherHit) << "the touch does not hit the pusher either";
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetTouchTest,
                         ::testing::Values(TouchCase{"UnhitTargetsOnlyTouch", false}, TouchCase{"AHitTargetChains", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TargetTest, ATargetWithoutAMeshRendererIsWarnedAndStillCountsAndDiesWithoutAFade) {
    json bare = Block("Bare", 0, 0);
    // Index 2 follows the order of the component list in Block, so a change to that order must be
    // carried over here.
    bare["components"].erase(2);  // the MeshRenderer
    Play({bare, Spare()});
    EXPECT_TRUE(engine->GetLog().Contains("LevelObject cant get MeshRenderer comp :Bare", engine::LogLevel::Warning));
    LevelTarget& t = Target("Bare");
    // The missing renderer must not keep the target out of the level's list, or it could not be
    // counted.
    EXPECT_TRUE(Registered(t));
    RunSeconds(0.6);
    Nudge(t, 0.15f);
    ASSERT_GE(SecondsUntil([&] { return t.IsDie(); }, 1), 0);
    EXPECT_EQ(Levels().HitTargetCount(), 1);
    EXPECT_FALSE(t.GetObject().ActiveSelf());
    // The whole path from hit to death has run by now, so this shows that no fade was attempted
    // without a renderer.
    EXPECT_FALSE(engine->GetLog().Contains("GradientObj Error", engine::LogLevel::Error));
}

}  // namespace
