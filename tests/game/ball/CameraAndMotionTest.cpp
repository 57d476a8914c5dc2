// The camera's framing and glides, the skin's rolling, and the ball's drag over a turn.

#include "game/ball/FightCamera.h"
#include "game/ball/RollTheBall.h"
#include "game/ball/SpeedCont.h"

#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Prefab.h"
#include "engine/tween/Ease.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using engine::Quaternion;
using engine::Vector3;

// Runs the camera, the rolling skin and the ball's drag control on a real engine, advancing it by
// frames or seconds and comparing positions, rotations and drag with worked-out values. Each
// component has a fixture that registers the game types and builds the smallest scene it needs.
// Frames last 1/60 s, so the timings are exact counts, such as 18 frames for a 0.3 s glide. The
// drag tests also need a ticking scheduler and one frame for Start before the first shot.
constexpr float kEps = 1e-4f;  // the shared ExpectNear default

using testing_support::ExpectNear;

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // tolerance accepts rotations up to about 0.028 radians apart.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps)
        << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Passes a screen size in through the options, so the engine has it from the start and not by a
// later resize.
engine::EngineOptions Screen(int width, int height) {
    engine::EngineOptions o;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

// --- FightCamera ------------------------------------------------------------------------------

const Vector3 kFar{1, 12, -20};
// Both positions must match the numbers in the prefab below, which repeats them as text.
const Vector3 kNear{0, 8, -10};

// The main camera as the game scene authors it.
constexpr const char* kCameraPrefab = R"({"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera"},
    {"type": "FightCamera", "FarPosition": [1, 12, -20], "NearPosition": [0, 8, -10], "moveDuration": 0.3}]})";

class FightCameraTest : public testing_support::EngineTest {
protected:
    // The types are registered before a test instantiates the prefab, which names FightCamera as a
    // component.
    explicit FightCameraTest(engine::EngineOptions options = {}) : EngineTest(options) { RegisterGameTypes(*engine); }

    // Returns null after recording a failure. ADD_FAILURE is used because the fatal ASSERT macros
    // need a function that returns void.
    FightCamera* MakeCamera() {
        auto prefab = engine::Prefab::Parse(kCameraPrefab, "test camera");
        if (!prefab) {
            ADD_FAILURE() << prefab.Error();
            return nullptr;
        }
        auto obj = prefab->Instantiate(Scene());
        if (!obj) {
            ADD_FAILURE() << obj.Error();
            return nullptr;
        }
        return obj.Value()->GetComponent<FightCamera>();
    }
    // MoveForward takes an object and not a number; the tests vary its z alone.
    engine::SceneObject* LevelRootAt(float z) {
        auto* root = Scene().CreateObject("Level");
        root->GetTransform().SetPosition({0, 0, z});
        return root;
    }
    Vector3 CameraPosition(FightCamera* cam) { return cam->GetTransform().Position(); }
};

struct FovCase {
    int width, height;
    float degrees;
};
// GoogleTest finds this overload by argument lookup and shows a failing case as, say, 1080x2340.
void PrintTo(const FovCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class FightCameraFovTest : public FightCameraTest, public ::testing::WithParamInterface<FovCase> {
protected:
    // GetParam is static, so it can be read here, before the WithParamInterface base has been
    // constructed.
    FightCameraFovTest() : FightCameraTest(Screen(GetParam().width, GetParam().height)) {}
};

TEST_P(FightCameraFovTest, FieldOfViewFollowsTheAspectRatio) {
    FightCamera* cam = MakeCamera();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetCamera(), nullptr);
    EXPECT_NEAR(cam->GetCamera()->fieldOfView, GetParam().degrees, 0.05f);
}

// The taller the shape, the wider the vertical angle. At 100 x 2000 the result has to stop at
// kMaxFov.
INSTANTIATE_TEST_SUITE_P(Screens, FightCameraFovTest,
                         ::testing::Values(FovCase{1080, 2340, 57.92f},  // a tall phone
                                           FovCase{1080, 1920, 50.0f},   // 16:9 portrait
                                           FovCase{1920, 1080, 25.03f},  // a landscape desktop window
                                           FovCase{100, 2000, FightCamera::kMaxFov}));  // capped, not inside out

TEST_F(FightCameraTest, CreatedAtTheFarPositionWithTheNearDistance) {
    FightCamera* cam = MakeCamera();
    ASSERT_NE(cam, nullptr);
    ExpectNear(CameraPosition(cam), kFar);
    // The offset comes from the near position, -10, although the camera stands at the far one,
    // -20. MoveForward builds on this value.
    EXPECT_FLOAT_EQ(cam->zOffset, kNear.z);
    EXPECT_EQ(FightCamera::Instance(), cam);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(FightCameraTest, FieldOfViewRefitsWhenTheWindowChangesSize) {
    FightCamera* cam = MakeCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->GetCamera()->fieldOfView, 50.0f, 0.05f);
    // The default screen gives the 16:9 angle. After the change one frame is enough for the camera
    // to notice the new size.
    engine->GetInput().SetScreenSize(1080, 2340);
    RunFrames(1);
    EXPECT_NEAR(cam->GetCamera()->fieldOfView, 57.92f, 0.05f);
}

TEST_F(FightCameraTest, MoveToNearPosGlidesWithTheDefaultEaseAndArrivesAfterMoveDuration) {
    FightCamera* cam = MakeCamera();
    cam->MoveToNearPos();
    // Reading halfway tells the ease apart from others that share the same end points.
    RunFrames(9);  // half of 0.3 s
    ExpectNear(CameraPosition(cam), kFar + (kNear - kFar) * engine::EaseValue(engine::Tweens::kDefaultEase, 0.5f));
    RunFrames(9);
    ExpectNear(CameraPosition(cam), kNear);
    cam->MoveToFarPos();
    RunSeconds(0.3);
    ExpectNear(CameraPosition(cam), kFar);
}

TEST_F(FightCameraTest, MoveForwardImmediatelyJumpsAlongZOnly) {
    FightCamera* cam = MakeCamera();
    cam->MoveForward(LevelRootAt(35), true);
    // x and y stay those of the far position, while z becomes 35 - 10 = 25, the level's z plus the
    // near offset.
    ExpectNear(CameraPosition(cam), {kFar.x, kFar.y, 35 + kNear.z});
}

TEST_F(FightCameraTest, MoveForwardGlidesAlongZOverOneSecondInSine) {
    FightCamera* cam = MakeCamera();
    cam->MoveToNearPos();
    // Longer than the 0.3 s glide, so the camera rests at the near position before the next move
    // starts.
    RunSeconds(0.5);
    cam->MoveForward(LevelRootAt(35), false);
    const float from = kNear.z, to = 35 + kNear.z;
    RunSeconds(0.5);
    // InSine at half time is 1 - cos(pi/4), about 0.293, so z is -10 + 35 * 0.293, about 0.25.
    ExpectNear(CameraPosition(cam), {kNear.x, kNear.y, from + (to - from) * (1 - std::cos(0.25f * engine::math::kPi))});
    RunSeconds(0.5);
    ExpectNear(CameraPosition(cam), {kNear.x, kNear.y, to});
}

TEST_F(FightCameraTest, AJumpStopsTheGlideStillRunning) {
    FightCamera* cam = MakeCamera();
    cam->MoveForward(LevelRootAt(35), false);
    RunSeconds(0.5);
    cam->MoveForward(LevelRootAt(0), true);
    // A full second covers the rest of the first glide. Had it survived the jump, it would have
    // pulled z from -10 on to 25.
    RunSeconds(1);
    EXPECT_NEAR(CameraPosition(cam).z, kNear.z, kEps);
}

TEST_F(FightCameraTest, MoveForwardWithoutALevelRootIsRefusedWithAnError) {
    FightCamera* cam = MakeCamera();
    cam->MoveForward(nullptr, false);
    // As long as a glide would take, so an unchanged position shows that none was started.
    RunSeconds(1);
    ExpectNear(CameraPosition(cam), kFar);
    EXPECT_TRUE(engine->GetLog().Contains("MoveForward", engine::LogLevel::Error));
}

// --- RollTheBall ------------------------------------------------------------------------------

// A ball flying freely (no gravity, no drag) with its skin child.
class RollTheBallTest : public testing_support::EngineTest {
protected:
    RollTheBallTest() {
        RegisterGameTypes(*engine);
        _ball = Scene().CreateObject("Player");
        body = _ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        _ball->AddComponent<engine::SphereCollider>();
        // The skin is a child of the object with the body, because RollTheBall takes the Rigidbody
        // from its parent.
        roll = Scene().CreateObject("SKin", _ball)->AddComponent<RollTheBall>();
    }
    Quaternion SkinRotation() const { return roll->GetTransform().Rotation(); }

    engine::SceneObject* _ball = nullptr;
    engine::Rigidbody* body = nullptr;
    RollTheBall* roll = nullptr;
};

// One velocity and the turn it should cause. The angle is 2 * speed * 0.5 s, which equals the
// speed in number: 3 units a second give 3 radians.
struct RollCase {
    const char* name;
    Vector3 velocity;
    Vector3 axis;   // world axis of the turn (any length; unused when angle is 0)
    float radians;  // after 0.5 s
};
void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class RollTheBallRollingTest : public RollTheBallTest, public ::testing::WithParamInterface<RollCase> {};

// The axis is velocity x (0, -1, 0): forward (0, 0, 3) gives (3, 0, 0), a turn about +x, and right
// (2, 0, 0) gives (0, 0, -2), a turn about -z.
TEST_P(RollTheBallRollingTest, FreeRollingSkinTurnsAtTwiceTheSpeedAboutVelocityCrossDown) {
    const RollCase& c = GetParam();
    body->SetVelocity(c.velocity);
    RunSeconds(0.5);
    ExpectSameRotation(SkinRotation(), c.radians == 0 ? Quaternion(1, 0, 0, 0)
                                                      : glm::angleAxis(c.radians, glm::normalize(c.axis)));
    // At rest or falling straight down that product is the zero vector, and normalising it would
    // yield NaN.
    EXPECT_TRUE(engine::math::IsFinite(SkinRotation()));
}

// The names become part of the test names, where GoogleTest accepts just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Velocities, RollTheBallRollingTest,
                         ::testing::Values(RollCase{"AtRest", {0, 0, 0}, {1, 0, 0}, 0},
                                           RollCase{"Forward", {0, 0, 3}, {1, 0, 0}, 3},
                                           RollCase{"Right", {2, 0, 0}, {0, 0, -1}, 2},
                                           RollCase{"Diagonal", {1, 0, 1}, {1, 0, -1}, std::sqrt(2.0f)},
                                           RollCase{"StraightDown", {0, -5, 0}, {1, 0, 0}, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RollTheBallTest, TakesTheParentsBodyAndResetsToIdentity) {
    // The body is known before a frame has run.
    EXPECT_EQ(roll->Body(), body);
    body->SetVelocity({0, 0, 3});
    RunSeconds(0.5);
    // The reset shows at once. The comparison is made before another frame, since the body still
    // moves and would turn the skin again.
    roll->ResetRotation();
    ExpectSameRotation(SkinRotation(), Quaternion(1, 0, 0, 0));
}

TEST_F(RollTheBallTest, NonRollingSkinFacesItsMotionAndKeepsItsHeadingWhenSlow) {
    // With AutoRotate off the skin looks along the velocity and no longer rolls.
    roll->AutoRotate = false;
    body->SetVelocity({3, 0, 0});
    RunFrames(1);
    const Quaternion facing = SkinRotation();
    // The first check fixes the heading and the second the tilt, since many rotations send forward
    // to +x.
    ExpectNear(facing * engine::math::kForward, {1, 0, 0});
    ExpectNear(facing * engine::math::kUp, {0, 1, 0});

    body->SetVelocity({0, 0, 0.3f});  // squared speed 0.09: too slow to turn
    // Several frames, so that even a small turn per frame towards +z would add up and show.
    RunFrames(5);
    ExpectSameRotation(SkinRotation(), facing);

    body->SetVelocity({0, -4, 0});  // along the up axis: faces down, no NaN
    RunFrames(1);
    EXPECT_TRUE(engine::math::IsFinite(SkinRotation()));
    ExpectNear(SkinRotation() * engine::math::kForward, {0, -1, 0});
}

TEST_F(RollTheBallTest, WithoutABodyOnTheParentItSaysSoAndStaysStill) {
    auto* loose = Scene().CreateObject("Loose");
    auto* skin = Scene().CreateObject("SKin", loose)->AddComponent<RollTheBall>();
    // The parent exists but has no Rigidbody. The component has to get through its updates without
    // one.
    RunFrames(3);
    ExpectSameRotation(skin->GetTransform().Rotation(), Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(engine->GetLog().Contains("RollTheBall on", engine::LogLevel::Error));
}

// --- SpeedCont --------------------------------------------------------------------------------

// Ticks the shared scheduler once per frame, as the start-up component does in the game.
class SchedulerTick : public engine::Component {
public:
    using Component::Component;
    void Update() override { Scheduler::Instance().Update(); }
};

// The ball with its drag control, and (optionally) a level manager serving balls.
class SpeedContTest : public testing_support::EngineTest {
protected:
    SpeedContTest() {
        RegisterGameTypes(*engine);
        // Created before the ball, so the scheduler is already ticking when a shot starts the
        // timer.
        Scene().CreateObject("Ticker")->AddComponent<SchedulerTick>();
    }
    // The level manager is optional but has to exist before the frame at the end, in which
    // SpeedCont subscribes to it. A shot fired before that frame would go unheard.
    void MakeBall(bool withLevelManager) {
        if (withLevelManager) levelManager = Scene().CreateObject("Main")->AddComponent<LevelManager>();
        auto* ball = Scene().CreateObject("Player");
        body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetDrag(0.5f);  // neither of the two values, so every change shows
        ball->AddComponent<engine::SphereCollider>();
        player = ball->AddComponent<ControlPlayer>();
        speed = ball->AddComponent<SpeedCont>();
        RunFrames(1);  // Start subscribes
    }
    void Shoot() { player->AddForce({0, 0, 1}); }
    // Looks at the whole shared scheduler and not at one owner's entries, so it holds as long as
    // nothing else in the scene schedules.
    bool ReducePending() const { return !Scheduler::Instance().TimeSchedulers().empty(); }

    // Stays null when the ball is made without a level manager.
    LevelManager* levelManager = nullptr;
    engine::Rigidbody* body = nullptr;
    ControlPlayer* player = nullptr;
    SpeedCont* speed = nullptr;
};

TEST_F(SpeedContTest, AShotRollsWithTheLowDragForTimerSecondsThenTheHighOne) {
    MakeBall(true);
    Shoot();
    // The low drag is set during the shot itself, before a frame passes.
    EXPECT_FLOAT_EQ(body->Drag(), 0.1f);
    // 3.9 s and then 0.2 s more place the change between 3.9 and 4.1 s, around the default timer
    // of 4 s, without depending on the exact frame.
    RunSeconds(3.9);
    EXPECT_FLOAT_EQ(body->Drag(), 0.1f);
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(body->Drag(), 1.0f);
    EXPECT_FALSE(ReducePending());
    RunSeconds(2);
    EXPECT_FLOAT_EQ(body->Drag(), 1.0f);
}

TEST_F(SpeedContTest, ANewBallStartsWithTheLowDragAndNoPendingRise) {
    MakeBall(true);
    Shoot();
    // Past the timer, so the new ball has a high drag to replace.
    RunSeconds(4.1);
    ASSERT_FLOAT_EQ(body->Drag(), 1.0f);
    levelManager->OnNewBall.Invoke();
    EXPECT_FLOAT_EQ(body->Drag(), 0.1f);

    Shoot();
    RunSeconds(2);
    levelManager->OnNewBall.Invoke();  // the turn ended early: the rise must not come
    EXPECT_FALSE(ReducePending());
    // With the 2 s before it this makes 5 s since the shot, past the 4 s at which the cancelled
    // rise would have come.
    RunSeconds(3);
    EXPECT_FLOAT_EQ(body->Drag(), 0.1f);
}

TEST_F(SpeedContTest, WithoutALevelManagerOnlyTheShotsCount) {
    MakeBall(false);
    Shoot();
    RunSeconds(4.1);
    EXPECT_FLOAT_EQ(body->Drag(), 1.0f);
    // Having no level manager is an accepted setup, so it must not be logged as an error.
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SpeedContTest, WhenItGoesItStopsListeningAndDropsThePendingRise) {
    MakeBall(true);
    // Counted before the removal and compared as a difference, because other components may listen
    // to the same events.
    const std::size_t shotListeners = player->OnAddForceEvnt.Count();
    const std::size_t ballListeners = levelManager->OnNewBall.Count();
    Shoot();
    // Destroyed while its rise is pending, so the timer must go along with the listeners.
    Scene().Destroy(speed);
    RunFrames(1);
    EXPECT_EQ(player->OnAddForceEvnt.Count(), shotListeners - 1);
    EXPECT_EQ(levelManager->OnNewBall.Count(), ballListeners - 1);
    EXPECT_FALSE(ReducePending());
    // Both events are raised once more with the component gone. The drag then stays at the low
    // value from the first shot for 5 s, so neither the old timer nor a new one acts on the body.
    Shoot();
    levelManager->OnNewBall.Invoke();
    RunSeconds(5);
    EXPECT_FLOAT_EQ(body->Drag(), 0.1f);
}

TEST_F(SpeedContTest, AuthoredValuesAreReadAndNegativeOnesRefused) {
    // All three values differ from the defaults seen above, so a field that was not read would
    // show. OriDrag is the low drag set by the shot, and Drag the one that follows after Timer
    // seconds.
    auto good = engine::Prefab::Parse(R"({"name": "Player", "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ControlPlayer"},
        {"type": "SpeedCont", "Timer": 2, "OriDrag": 0.2, "Drag": 3}]})",
                                      "good ball");
    ASSERT_TRUE(good) << good.Error();
    auto ball = good->Instantiate(Scene());
    ASSERT_TRUE(ball) << ball.Error();
    body = ball.Value()->GetComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    RunFrames(1);
    ball.Value()->GetComponent<ControlPlayer>()->AddForce({0, 0, 1});
    EXPECT_FLOAT_EQ(body->Drag(), 0.2f);
    // Just past the authored 2 s and well short of the default 4 s.
    RunSeconds(2.1);
    EXPECT_FLOAT_EQ(body->Drag(), 3.0f);

    // One negative field at a time, the other two left out, so the error can be tied to that
    // field.
    for (const char* field : {"Timer", "OriDrag", "Drag"}) {
        auto bad = engine::Prefab::Parse(std::string(R"({"name": "Bad", "components": [{"type": "SpeedCont", ")") +
                                             field + R"(": -1}]})",
                                         "bad ball");
        // The JSON is valid and parses; the value is refused when the component is built. The
        // message must name both the prefab and the field.
        ASSERT_TRUE(bad) << bad.Error();
        auto built = bad->Instantiate(Scene());
        ASSERT_FALSE(built) << field;
        EXPECT_NE(built.Error().find("bad ball"), std::string::npos) << built.Error();
        EXPECT_NE(built.Error().find(field), std::string::npos) << built.Error();
    }
}

}  // namespace
