#include "game/ball/ControllBall.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/DrawDownPos.h"
#include "game/ball/DrawForce.h"
#include "game/ball/DrawForceCircle.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/LevelManager.h"
#include "game/economy/GuideManager.h"
#include "game/platform/ScriptHooks.h"
#include "game/platform/TraceFields.h"
#include "game/ui/CommonFunction.h"

#include <cmath>

namespace {
constexpr float kCursorDistance = 0.8f;  // cursor circle behind the ball, per unit of strength
constexpr float kJitterFrom = 0.9f;      // fraction of the full drag where the cursor trembles
constexpr float kJitterMax = 0.08f;
constexpr int kScriptMoveFrames = 6;     // frames of movement in a scripted drag
}  // namespace

void ControllBall::Awake() {
    engine::Engine& e = GetEngine();
    _rigidbody = GetComponent<engine::Rigidbody>();
    drawForce = DrawForce::Init(forceMaterial);
    DrawLineMgr::Init(lineMaterial);
    drawDownPos = DrawDownPos::Init();
    drawForceCircle = DrawForceCircle::Init(forceMaterial);
    if (engine::SceneObject* circle = e.Instantiate("CursorCircle")) {
        circle->SetActive(false);
        cursorCircle = circle;
    }
    skinTrans = GetObject().Find("SKin");
    InstallScriptHook();
    // What the finger is doing, frame by frame: a drag in progress and its strength.
    engine::ObjectRef<ControllBall> self(this);
    TraceFields::Instance().Register("aim", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        return {{"touch", self->touchBall}, {"strength", self->touchBall ? self->forceDes : 0.0f}};
    });
}

engine::Rigidbody* ControllBall::Body() {
    if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
    return _rigidbody.Get();
}

ControlPlayer* ControllBall::Player() {
    if (!controlPlayer) controlPlayer = GetComponent<ControlPlayer>();
    return controlPlayer.Get();
}

void ControllBall::AddForce(const engine::Vector3& direction) {
    // The direction is expected at unit length, so the impulse has the size force times forceDes.
    const engine::Vector3 impulse = direction * force * forceDes;
    // Set before the player is told, so whatever reacts to the launch already sees the ball as
    // shot.
    isControl = true;
    if (ControlPlayer* p = Player()) p->CheckAddForce(impulse);
}

// The first entry whose maxDis exceeds the strength wins, so the entries must be in ascending
// order. A strength equal to a maxDis falls to the next entry, and one beyond the last gives
// white.
engine::Color ControllBall::GetLineColor(float strength) const {
    for (const LineColor& c : lineColor)
        if (c.maxDis > strength) return c.color;
    return engine::Color::White();
}

void ControllBall::SetDragBassActive(bool active) {
    if (engine::SceneObject* c = cursorCircle.Get(); c && c->ActiveSelf() != active) c->SetActive(active);
}

engine::Vector3 ControllBall::SetCursorCirclePos(const engine::Vector3& point, float strength) {
    engine::Vector3 p = point;
    const float u = engine::math::Clamp01(strength / MAX_DARG_DIS);
    if (u > kJitterFrom) {
        // The tremble grows from nothing at 90% of the full drag to kJitterMax at 100%: at 95% the
        // offset is up to 0.04 each way in x and z.
        const float m = engine::math::Lerp(0.0f, kJitterMax, (u - kJitterFrom) / (1.0f - kJitterFrom));
        engine::Random& r = GetEngine().GetRandom();
        p.x += r.Range(-m, m);
        p.z += r.Range(-m, m);
    }
    if (engine::SceneObject* c = cursorCircle.Get()) {
        c->GetTransform().SetPosition(p);
        c->GetTransform().SetLocalScale(engine::Vector3{cursorCircleSize});
    }
    // The result includes the tremble. Update ignores it and draws the force shape to the steady
    // cursor point.
    return p;
}

engine::Vector3 ControllBall::CalcScreenToWorldPoint(const engine::Ray& ray, const engine::Vector3& planeNormal,
                                                     const engine::Vector3& planePoint) {
    const float denom = glm::dot(ray.direction, planeNormal);
    // A ray along the plane never meets it; its origin is the best answer there is.
    if (std::abs(denom) < 1e-6f) return ray.origin;
    // Distance along the ray to the plane: from y = 10 straight down to a plane at y = 2, -8 / -1
    // gives 8. The sign is not tested, so a plane behind the origin yields a point behind it.
    return ray.origin + ray.direction * (glm::dot(planePoint - ray.origin, planeNormal) / denom);
}

const engine::Camera* ControllBall::MainCamera() const {
    const engine::Camera* cam = _camera.Get();
    // The cached camera serves only while it is enabled and still tagged; otherwise the scene is
    // searched again, and the result may be null.
    if (!cam || !cam->IsActiveAndEnabled() || !cam->GetObject().CompareTag("MainCamera")) {
        _camera = engine::Camera::Main(GetScene());
        cam = _camera.Get();
    }
    return cam;
}

std::optional<engine::Vector3> ControllBall::ScreenPointOnPlane(engine::Vector2 screen, float planeY) const {
    const engine::Camera* cam = MainCamera();
    if (!cam) return std::nullopt;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    return CalcScreenToWorldPoint(ray, engine::math::kUp, {0, planeY, 0});
}

bool ControllBall::AimAllowed() const {
    // A tutorial step that is guiding holds aiming back: the player follows the step.
    if (GuideManager::HasInstance() && GuideManager::Instance()->IsGuiding()) return false;
    // Without a level manager (a bare test scene) aiming is always on.
    if (!LevelManager::HasInstance()) return true;
    return LevelManager::Instance()->LevelState() == ELevelState::Playing;
}

void ControllBall::HideShotVisuals() {
    if (DrawForce* f = drawForce.Get()) f->Clear();
    if (DrawForceCircle* c = drawForceCircle.Get()) c->Clear();
    DrawLineMgr::HideLine();
    SetDragBassActive(false);
    if (engine::SceneObject* skin = skinTrans.Get()) skin->GetTransform().SetLocalScale(engine::Vector3{1});
}

// Ends the aim but leaves isControl and ballPath alone: Update calls this right after the launch,
// and FixedUpdate still needs the path.
void ControllBall::CancelAim() {
    HideShotVisuals();
    if (DrawDownPos* d = drawDownPos.Get()) d->Clear();
    touchBall = false;
    canAddForce = false;
}

void ControllBall::Update() {
    // 1. The menu's start poll (it may clear itself while it runs).
    if (OnPreUpdate) {
        const auto pre = OnPreUpdate;
        pre();
    }
    // 2.
    if (!AimAllowed()) {
        CancelAim();
        return;
    }
    engine::Engine& e = GetEngine();
    const engine::Input& input = e.GetInput();
    const bool down = input.GetMouseButtonDown(0);
    // 3. A touch that starts on the UI is not an aim, not even when it moves onto the field.
    if (down && CommonFunction::IsTouchedGUIObjects()) return;
    const engine::Vector3 ball = GetObject().GetTransform().Position();
    const engine::Vector2 pointer = input.MousePosition();
    // 4. Touch-down on the drag plane above the ball.
    if (down && !isControl) {
        if (auto p = ScreenPointOnPlane(pointer, ball.y + DragPlaneHeight)) {
            downPos = *p;
            _downScreen = pointer;
            _dragPlaneY = ball.y + DragPlaneHeight;
            if (DrawDownPos* d = drawDownPos.Get()) d->SetPosition(downPos);
            touchBall = true;
            canAddForce = false;
        }
    }
    // 5. The drag.
    if (touchBall) {
        // Both ends of the drag are measured through this frame's camera. The camera may move
        // under a finger that is down (the glide to the play view after the menu's start tap,
        // the glide to each new level): a touch-down point kept from an earlier frame's view
        // would turn a finger that never moved into a drag, and a drag into the wrong one. So
        // the touch-down is kept as the screen point it is, and its plane point follows the
        // view; the marker stays under the finger. (Under a still camera this is the very
        // point found at the touch-down, to the last bit.)
        downPos = ScreenPointOnPlane(_downScreen, _dragPlaneY).value_or(downPos);
        if (DrawDownPos* d = drawDownPos.Get()) d->SetPosition(downPos);
        const engine::Vector3 c = ScreenPointOnPlane(pointer, downPos.y).value_or(downPos);
        forceDir = downPos - c;
        forceDir.y = 0;
        const float len = glm::length(forceDir);
        forceDes = engine::math::Clamp(len * DragFactor, 0.0f, MAX_DARG_DIS);
        forceDir = len > 1e-6f ? forceDir / len : engine::Vector3{0};
        const float t = forceDes * 0.25f;
        const float a = 0.5f * engine::math::Lerp(0.8f, 1.0f, engine::math::Clamp01(1 - t));
        const float b = engine::math::Lerp(0.8f * a, 0.6f * a, engine::math::Clamp01(t));
        const engine::Vector3 cursor = ball - forceDir * forceDes * kCursorDistance;
        SetDragBassActive(true);
        cursorCircleSize = 2 * b;
        SetCursorCirclePos(cursor, forceDes);
        if (len > 1e-6f)
            DrawLineMgr::DrawLine(ball, forceDir, radius, GetLineColor(forceDes), ballPath);
        else
            ballPath.clear();
        canAddForce = forceDes > ShootThreshold;
        engine::SceneObject* skin = skinTrans.Get();
        if (canAddForce) {
            if (skin) {
                skin->GetTransform().LookAt(skin->GetTransform().Position() + forceDir);
                skin->GetTransform().SetLocalScale({engine::math::Lerp(0.8f, 1.0f, engine::math::Clamp01(1 - t)), 1.0f,
                                                    engine::math::Lerp(1.0f, 1.3f, engine::math::Clamp01(t))});
            }
            if (DrawForce* f = drawForce.Get()) f->SetPosition1(ball, cursor, a, b);
        } else {
            HideShotVisuals();  // the touch-down marker stays
        }
    }
    // 6. The release.
    if (input.GetMouseButtonUp(0)) {
        if (canAddForce) AddForce(forceDir);
        CancelAim();
    }
}

void ControllBall::FixedUpdate() {
    engine::Rigidbody* body = Body();
    if (!body) return;
    // The first step only records a position, because the test below needs one to measure from.
    if (!getLastPos) {
        lastpos = body->Position();
        getLastPos = true;
        return;
    }
    if (isControl && !ballPath.empty()) {
        const engine::Vector3 p = body->Position();
        const BallPathPoint next = ballPath.front();
        const auto dist2 = [](const engine::Vector3& u, const engine::Vector3& v) { return glm::dot(u - v, u - v); };
        // Passed the next point since the last step (by distance, not by direction): snap.
        if (dist2(p, lastpos) > dist2(next.point, lastpos)) {
            body->SetPosition(next.point);
            // With a zero direction the ball is placed on the point but its velocity is left
            // alone.
            if (next.dir != engine::Vector3{0}) {
                const engine::Vector3 v = body->Velocity();
                const float speed = glm::length(v);
                // Only the direction is corrected, the speed is kept. Testing speed first keeps
                // normalize away from a zero vector.
                if (speed > 0 && glm::normalize(v) != next.dir) body->SetVelocity(next.dir * speed);
            }
            // At most one point is used up per step; the next is tested on the following one.
            ballPath.erase(ballPath.begin());
        }
    }
    // Read again rather than reused, so that after a snap the next step measures from the
    // corrected position.
    lastpos = body->Position();
}

std::optional<engine::Vector2> ControllBall::WorldToDragScreenPoint(const engine::Vector3& world) const {
    const engine::Camera* cam = MainCamera();
    if (!cam) return std::nullopt;
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    // A point at or behind the camera has no usable screen position.
    if (s.z <= 0) return std::nullopt;
    return engine::Vector2{s.x, s.y};
}

void ControllBall::OnDestroy() {
    // The scripted shot goes with the ball.
    ScriptHooks::Instance().Shoot = nullptr;
}

void ControllBall::InstallScriptHook() {
    engine::ObjectRef<ControllBall> self(this);
    ScriptHooks::Instance().Shoot = [self](float angleDegrees,
                                           float strength) -> engine::Result<std::vector<ScriptHooks::ScriptedPointer>> {
        using Drag = engine::Result<std::vector<ScriptHooks::ScriptedPointer>>;
        ControllBall* c = self.Get();
        if (!c) return Drag::Fail("the player ball is gone");
        if (c->isControl) return Drag::Fail("the ball has been shot and is not back yet");
        if (LevelManager::HasInstance() && LevelManager::Instance()->LevelState() != ELevelState::Playing)
            return Drag::Fail(std::string("the level is not in play (state ") +
                              ToString(LevelManager::Instance()->LevelState()) + ")");
        engine::Engine& e = c->GetEngine();
        if (!c->MainCamera()) return Drag::Fail("there is no main camera to aim through");
        // The release is placed, when its frame comes, where the finger must be for the plane
        // point under it to lie exactly `pull` behind the touch-down point: the camera may
        // still be moving.
        const engine::Vector2 press = ScriptedPressPoint(e.GetInput().ScreenWidth(), e.GetInput().ScreenHeight());
        const float rad = angleDegrees * engine::math::kDeg2Rad;
        const engine::Vector3 dir{std::cos(rad), 0, std::sin(rad)};
        const float pull = strength / (c->DragFactor > 0 ? c->DragFactor : 1.0f);
        auto target = [self, press, dir, pull](float k) -> engine::Vector2 {
            const ControllBall* b = self.Get();
            if (!b || !b->touchBall) return press;
            // The touch-down's plane point as the frame that takes this event will see it.
            const engine::Vector3 down = b->ScreenPointOnPlane(b->_downScreen, b->_dragPlaneY).value_or(b->downPos);
            const auto p = b->WorldToDragScreenPoint(down - dir * (pull * k));
            return p.value_or(press);
        };
        std::vector<ScriptHooks::ScriptedPointer> events;
        events.push_back([press] { return engine::PointerEvent{engine::PointerAction::Down, press}; });
        for (int i = 1; i <= kScriptMoveFrames; ++i) {
            const float k = static_cast<float>(i) / kScriptMoveFrames;
            events.push_back([target, k] { return engine::PointerEvent{engine::PointerAction::Move, target(k)}; });
        }
        events.push_back([target] { return engine::PointerEvent{engine::PointerAction::Up, target(1.0f)}; });
        return events;
    };
}
