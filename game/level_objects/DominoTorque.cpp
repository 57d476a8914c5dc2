/*
 * Turns the first contact with the ball or a target into a single push at the domino's top, using
 * the body looked up in Awake.
 */
#include "game/level_objects/DominoTorque.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"

void DominoTorque::Awake() { _rigidbody = GetComponent<engine::Rigidbody>(); }

void DominoTorque::OnCollisionEnter(const engine::Collision& collision) {
    if (hasdone || !collision.object || collision.contacts.empty()) return;
    if (!collision.object->CompareTag(Const::Tags::Player) && !collision.object->CompareTag(Const::Tags::LevelTarget))
        return;
    // Set before the body check, so a domino without a body uses up its one contact too.
    hasdone = true;
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const engine::Transform& t = GetTransform();
    // A normal of (1, 0, 0) gives (1, -0.2, 0) * 40 = (40, -8, 0).
    const engine::Vector3 force = (collision.contacts.front().normal + engine::Vector3{0, -1, 0} * DownShare) * PushStrength;
    // At the domino's own top: a push there tips it over towards the next one.
    const engine::Vector3 point = t.Position() + t.Up() * (t.LocalScale().y * 0.5f);
    body->AddForceAtPosition(force, point, engine::ForceMode::Force);
}
