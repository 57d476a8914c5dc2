/*
 * Turns the skin from the parent body's velocity once per LateUpdate, in one of two ways. A
 * rolling skin accumulates small turns on top of its current rotation, while a facing skin has its
 * rotation replaced outright. Awake must have found the parent's Rigidbody, otherwise LateUpdate
 * leaves the skin as it is.
 */
#include "game/ball/RollTheBall.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace {
constexpr engine::Vector3 kDown{0, -1, 0};
// Below this length an axis or a direction is taken as none (it would normalise to NaN).
constexpr float kTiny = 1e-6f;
}  // namespace

void RollTheBall::Awake() {
    engine::SceneObject* parent = GetObject().Parent();
    _rigidbody = engine::ObjectRef<engine::Rigidbody>(parent ? parent->GetComponent<engine::Rigidbody>() : nullptr);
    if (!_rigidbody)
        GetEngine().GetLog().Error("RollTheBall on {}: the parent object has no Rigidbody; the skin will not turn",
                                   GetObject().Path());
}

engine::Rigidbody* RollTheBall::Body() const { return _rigidbody.Get(); }

void RollTheBall::ResetRotation() { GetTransform().SetRotation(engine::Quaternion(1, 0, 0, 0)); }

engine::Quaternion RollTheBall::LookRotation(const engine::Vector3& direction, const engine::Vector3& up) {
    const float length = glm::length(direction);
    // Written as a negated test so that a NaN length also ends in the identity.
    if (!(length > kTiny)) return engine::Quaternion(1, 0, 0, 0);
    const engine::Vector3 forward = direction / length;
    const engine::Vector3 right = glm::cross(up, forward);
    // With `up` and the direction parallel the cross product vanishes and a look-at has no
    // sideways axis, so the shortest turn from +z is used instead.
    if (glm::length(right) <= kTiny) return glm::rotation(engine::math::kForward, forward);
    // Forward is +z: glm's left-handed look-at builds exactly that basis.
    return glm::quatLookAtLH(forward, up);
}

void RollTheBall::LateUpdate() {
    const engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const engine::Vector3 v = body->Velocity();
    engine::Transform& t = GetTransform();
    if (AutoRotate) {
        const float speed = glm::length(v);
        if (!(speed > 0)) return;
        // For v = (0, 0, 3) the axis is (3, 0, 0), so the ball rolls about +x; over 0.02 s it
        // turns 3 * 114.59 * 0.02, about 6.9 degrees.
        const engine::Vector3 axis = glm::cross(v, kDown);
        const float axisLength = glm::length(axis);
        // Straight up or down there is nothing to roll about.
        if (axisLength <= kTiny) return;
        const float degrees = speed * kDegreesPerUnit * GetEngine().GetClock().DeltaTime();
        const engine::Quaternion turn = glm::angleAxis(degrees * engine::math::kDeg2Rad, axis / axisLength);
        // Multiplying on the left applies the turn about a world axis, whatever the skin's present
        // rotation. Normalising keeps rounding errors from building up over many frames.
        t.SetRotation(glm::normalize(turn * t.Rotation()));
    } else if (glm::dot(v, v) > kFaceSqrSpeed) {
        t.SetRotation(LookRotation(v));
    }
}
