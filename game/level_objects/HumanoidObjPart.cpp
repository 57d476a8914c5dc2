/*
 * Passes a part's contacts on with its own body as the first argument, dropping the event when
 * that body is gone or no listener is set.
 */
#include "game/level_objects/HumanoidObjPart.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void HumanoidObjPart::SetUp() {
    // A body set beforehand skips both lookups, so the collider must then be set too.
    if (bodyRigid) return;
    bodyRigid = GetComponent<engine::Rigidbody>();
    bodyCollider = GetComponent<engine::Collider>();
}

void HumanoidObjPart::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::Rigidbody* body = bodyRigid.Get(); body && CollisionEnterEvent) CollisionEnterEvent(*body, collision);
}

void HumanoidObjPart::OnTriggerEnter(engine::Collider& other) {
    if (engine::Rigidbody* body = bodyRigid.Get(); body && TriggerEnterEvent) TriggerEnterEvent(*body, other);
}
