/*
 * Counts the ball's departures and boosts its velocity while the count is within BounceTime;
 * enabling the wall or an OnNewBall event puts the count back to 0.
 */
#include "game/level_objects/BounceWall.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"

void BounceWall::OnEnable() {
    _bounceTimer = 0;
    if (LevelManager* lm = LevelManager::Instance()) {
        _newBallSource = lm;
        _newBallHandle = lm->OnNewBall.Subscribe(this, &BounceWall::OnNewBall);
    }
}

void BounceWall::OnDisable() {
    // Unsubscribes from the manager that issued the handle, which need not be the current
    // instance.
    if (LevelManager* lm = _newBallSource.Get()) lm->OnNewBall.Unsubscribe(_newBallHandle);
    _newBallSource.Reset();
}

void BounceWall::OnCollisionExit(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag(Const::Tags::Player) || !collision.rigidbody) return;
    // The count rises before the comparison, so with BounceTime 5 departures 1 to 5 are boosted
    // and the sixth returns.
    if (++_bounceTimer > BounceTime) return;
    engine::Vector3 v = collision.rigidbody->Velocity() * Bounce;
    v.y = 0;
    const float speed = glm::length(v);
    // Scaling keeps the direction: (15, 3, 20) doubled and flattened is (30, 0, 40), speed 50, and
    // the factor 40 / 50 gives (24, 0, 32).
    if (speed > MaxSpeed) v *= MaxSpeed / speed;
    collision.rigidbody->SetVelocity(v);
}
