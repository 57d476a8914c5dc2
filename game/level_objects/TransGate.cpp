/*
 * Moves the ball from one gate to its partner and turns its velocity. SetUp decides once whether a
 * partner exists, so RelativeGate must be set before it; OnTriggerEnter marks the partner busy,
 * and the partner's OnTriggerExit frees it again.
 */
#include "game/level_objects/TransGate.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"
#include "game/ui/CommonFunction.h"

bool TransGate::SetUp() {
    const bool ok = LevelObject::SetUp();
    _invalid = !RelativeGate;
    if (_invalid) GetEngine().GetLog().Warning("{}", NoPartnerWarning);
    return ok;
}

void TransGate::OnTriggerEnter(engine::Collider& other) {
    if (_invalid || _workState == EWorkState::Transting) return;
    if (!other.GetObject().CompareTag(Const::Tags::Player)) return;
    TransGate* paired = RelativeGate.Get();
    if (!paired) return;  // the partner is gone
    // Marked before the move, so the partner already ignores the ball when it arrives inside its
    // trigger.
    paired->SetState(EWorkState::Transting);

    engine::Rigidbody* body = other.AttachedRigidbody();
    engine::SceneObject& ball = body ? body->GetObject() : other.GetObject();
    engine::Transform& t = ball.GetTransform();
    CommonFunction::ClearTrailEffect(t);

    const engine::Vector3 here = GetTransform().Position();
    const engine::Vector3 there = paired->GetTransform().Position();
    const engine::Vector3 from = t.Position();
    // The height offset carries over: a ball at 1.5 in a gate at 1 comes out at 4.5 from a partner
    // at 4.
    const engine::Vector3 to{there.x, there.y + (from.y - here.y), there.z};
    if (!body) {
        t.SetPosition(to);
        return;
    }
    body->SetPosition(to);
    const float len = glm::length(paired->Direction);
    // A Direction of near-zero length cannot be normalised, so the velocity then stays unchanged.
    if (len > 1e-6f) body->SetVelocity(paired->Direction / len * glm::length(body->Velocity()));
}

void TransGate::OnTriggerExit(engine::Collider& /*other*/) {
    if (!_invalid && _workState == EWorkState::Transting) _workState = EWorkState::Free;
}
