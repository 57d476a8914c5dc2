// The player ball and its touch controller on a small fixture: a camera, the ball in open
// space without gravity, and (where the test needs one) a level manager in play. The stop
// rules, the speed cap, the life text, and the drag: threshold, clamp, cursor and release.

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/ball/DrawDownPos.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The shared scheduler advances once per frame, as start-up's component does in the game.
struct SchedulerTick : engine::Component {
    using Component::Component;
    void Update() override { Scheduler::Instance().Update(); }
};

engine::EngineOptions GameAssets() {
    engine::EngineOptions o;
    o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";  // the cursor circle, the marker
    return o;
}

class PlayerBallTest : public testing_support::EngineTest {
protected:
    PlayerBallTest() : EngineTest(GameAssets()) {
        RegisterGameTypes(*engine);
        Scene().CreateObject("Tick")->AddComponent<SchedulerTick>();
        engine::SceneObject* cam = Scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 15, -18});
        cam->GetTransform().SetEulerAngles({48, 0, 0});
        cam->AddComponent<engine::Camera>()->fieldOfView = 50;

        ball = Scene().CreateObject("Player");
        ball->SetTag("Player");
        body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        ball->AddComponent<engine::SphereCollider>();
        Scene().CreateObject("SKin", ball);
        engine::SceneObject* txt = Scene().CreateObject("LifeTxt", ball);
        lifeTxt = txt->AddComponent<engine::TextMesh>();
        player = ball->AddComponent<ControlPlayer>();
        control = ball->AddComponent<ControllBall>();
        player->BallStopMoveEvnt.Subscribe([this] {
            if (!stoppedAt) {
                stoppedAt = engine->GetClock().Time() - shotAt;
                speedAtStop = glm::length(body->Velocity());
            }
        });
        player->SetOriginalPos({0, 0.5f, 0});
        RunFrames(1);
    }

    void InPlay() {
        levels = Scene().CreateObject("Levels")->AddComponent<LevelManager>();
        levels->SetLevelState(ELevelState::Playing);
    }
    // The shot flag as a release sets it, then the ball's velocity.
    void Launch(const engine::Vector3& v) {
        control->AddForce(engine::Vector3{0});
        body->WakeUp();
        body->SetVelocity(v);
        shotAt = engine->GetClock().Time();
    }
    engine::Vector2 Screen(const engine::Vector3& world) { return *control->WorldToDragScreenPoint(world); }
    // The drag plane's point above the ball where the finger goes down.
    engine::Vector3 PlanePoint() const { return ball->GetTransform().Position() + engine::Vector3{0, 5, 0}; }
    void Pointer(engine::PointerAction a, engine::Vector2 at) {
        engine->GetInput().QueuePointer(a, at);
        RunFrames(1);
    }
    // Down over the ball, then a pull of `pull` plane units towards -z.
    void Drag(float pull) {
        Pointer(engine::PointerAction::Down, Screen(PlanePoint()));
        Pointer(engine::PointerAction::Move, Screen(PlanePoint() - engine::Vector3{0, 0, pull}));
    }
    int VisibleSegments() const {
        int n = 0;
        for (const auto& info : DrawLineMgr::Instance()->lineInfos)
            if (info.line && info.line->Enabled()) ++n;
        return n;
    }

    engine::SceneObject* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::TextMesh* lifeTxt = nullptr;
    ControlPlayer* player = nullptr;
    ControllBall* control = nullptr;
    LevelManager* levels = nullptr;
    float shotAt = 0;
    std::optional<float> stoppedAt;
    float speedAtStop = -1;
};

struct StopCase {
    const char* name;
    engine::Vector3 start;
    engine::Vector3 velocity;
    bool keepMoving;  // no sleeping: the ball is kept in motion
    float earliest, latest;  // when the turn ends, seconds after the shot
};

class StopRuleTest : public PlayerBallTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRuleTest, EndsTheTurnWhenItShould) {
    const StopCase& c = GetParam();
    InPlay();
    if (c.keepMoving) body->SetSleepThreshold(0);
    body->SetPosition(c.start);
    ball->GetTransform().SetPosition(c.start);
    Launch(c.velocity);
    RunSeconds(c.latest + 0.2);
    ASSERT_TRUE(stoppedAt.has_value());
    EXPECT_GE(*stoppedAt, c.earliest);
    EXPECT_LE(*stoppedAt, c.latest);
    if (c.earliest > 2) {
        EXPECT_EQ(speedAtStop, 0.0f) << "its velocity is zeroed at that moment";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopRuleTest,
    ::testing::Values(
        // Slow for more than 2 s after the first second.
        StopCase{"SlowBall", {0, 0.5f, 0}, {0, 0, 0.6f}, true, 3.0f, 3.1f},
        // Touching nothing for more than 3 s, even when fast.
        StopCase{"IdleBall", {0, 0.5f, 0}, {0, 0, 3.0f}, true, 3.0f, 3.1f},
        // At rest once the first second is over.
        StopCase{"Resting", {0, 0.5f, 0}, {0, 0, 0}, false, 1.0f, 1.05f},
        // Out of the play box: at once, whatever the speed.
        StopCase{"PastX", {7.6f, 0.5f, 0}, {0, 0, 20}, false, 0.0f, 0.03f},
        StopCase{"PastZ", {0, 0.5f, 12.9f}, {0, 0, 10}, false, 0.0f, 0.05f},
        StopCase{"Fallen", {0, -10.05f, 0}, {0, 0, 0}, false, 0.0f, 0.03f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerBallTest, SpeedIsCappedAndAnotherMechanismSuspendsTheSupervision) {
    InPlay();
    Launch({45, 0, 0});
    body->SetDrag(0);
    RunFrames(2);
    EXPECT_NEAR(glm::length(body->Velocity()), 40.0f, 0.01f);

    player->SetToOriginalPos();
    Launch({0, 0, 0});
    player->BeOtherControl = true;
    RunSeconds(3);
    EXPECT_FALSE(stoppedAt.has_value()) << "no timing or stop detection while a whirlpool holds it";
    EXPECT_EQ(player->ControlTimer(), 0.0f);
}

TEST_F(PlayerBallTest, TheNumberOnTheBallCountsTheBallInHandAndHidesDuringTheShot) {
    player->SetLife(2);
    EXPECT_EQ(lifeTxt->text, "3");
    RunFrames(3);
    EXPECT_TRUE(lifeTxt->GetObject().ActiveSelf());
    player->AddForce({0, 0, 1});
    EXPECT_FALSE(lifeTxt->GetObject().ActiveSelf());
    player->SetLife(1);
    RunFrames(2);
    EXPECT_FALSE(lifeTxt->GetObject().ActiveSelf()) << "shown 3 frames after the assignment";
    RunFrames(1);
    EXPECT_TRUE(lifeTxt->GetObject().ActiveSelf());
    EXPECT_EQ(lifeTxt->text, "2");
}

TEST_F(PlayerBallTest, AWeakDragShowsOnlyTheMarkerAndReleasingItDoesNothing) {
    Drag(0.45f);
    EXPECT_TRUE(control->TouchBall());
    EXPECT_NEAR(control->ForceDes(), 0.45f, 1e-3);
    EXPECT_FALSE(control->CanAddForce());
    EXPECT_FALSE(control->CursorCircle() && control->CursorCircle()->ActiveSelf());
    EXPECT_EQ(VisibleSegments(), 0);
    EXPECT_TRUE(DrawDownPos::Instance()->GetObject().ActiveSelf()) << "the touch-down marker stays";
    EXPECT_NEAR(DrawDownPos::Instance()->GetObject().GetTransform().Position().y, 5.5f, 1e-3);
    Pointer(engine::PointerAction::Up, Screen(PlanePoint() - engine::Vector3{0, 0, 0.45f}));
    EXPECT_FALSE(control->IsControl());
    EXPECT_FALSE(DrawDownPos::Instance()->GetObject().ActiveSelf());
}

TEST_F(PlayerBallTest, AFullDragIsClampedTremblesAndShootsAwayFromThePull) {
    Drag(6.0f);
    EXPECT_FLOAT_EQ(control->ForceDes(), 4.0f);
    EXPECT_TRUE(control->CanAddForce());
    EXPECT_NEAR(control->ForceDir().z, 1.0f, 1e-4) << "pulled towards the camera, aimed away from it";
    // Half-widths at full strength: 0.4 at the ball, 0.24 at the cursor (the circle is 2 b).
    EXPECT_NEAR(control->CursorCircleSize(), 0.48f, 1e-4);
    const engine::Vector3 nominal = ball->GetTransform().Position() - engine::Vector3{0, 0, 3.2f};
    ASSERT_NE(control->CursorCircle(), nullptr);
    const engine::Vector3 at = control->CursorCircle()->GetTransform().Position();
    EXPECT_LE(std::abs(at.x - nominal.x), 0.08f + 1e-5);
    EXPECT_LE(std::abs(at.z - nominal.z), 0.08f + 1e-5);
    EXPECT_EQ(VisibleSegments(), 1) << "the short line";
    Pointer(engine::PointerAction::Up, Screen(PlanePoint() - engine::Vector3{0, 0, 6.0f}));
    EXPECT_TRUE(control->IsControl());
    EXPECT_NEAR(body->Velocity().z, 24.0f, 1e-3) << "impulse 6 x 4 on a 1 kg ball";
    EXPECT_EQ(VisibleSegments(), 0);
}

TEST_F(PlayerBallTest, OutsidePlayNothingAimsAndAReleaseDoesNotShoot) {
    InPlay();
    Drag(3.0f);
    ASSERT_TRUE(control->CanAddForce());
    levels->SetLevelState(ELevelState::Fail);
    Pointer(engine::PointerAction::Up, Screen(PlanePoint() - engine::Vector3{0, 0, 3.0f}));
    EXPECT_FALSE(control->IsControl());
    EXPECT_FALSE(control->TouchBall()) << "the aim is cancelled";
    Drag(3.0f);
    EXPECT_FALSE(control->TouchBall());
}

}  // namespace
