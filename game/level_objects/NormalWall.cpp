/*
 * Damps the ball once it leaves the wall: with Bounce 0.6, a velocity of (5, 2, -10) becomes (3,
 * 0, -6).
 */
#include "game/level_objects/NormalWall.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"

void NormalWall::OnCollisionExit(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag(Const::Tags::Player) || !collision.rigidbody) return;
    const engine::Vector3 v = collision.rigidbody->Velocity();
    collision.rigidbody->SetVelocity({v.x * Bounce, 0, v.z * Bounce});
}
