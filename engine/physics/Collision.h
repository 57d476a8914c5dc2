#pragma once
// Collision: what OnCollisionEnter / OnCollisionExit receive, seen from the receiving side.
//
// Every vector is in world space. `normal` of a contact points from the other collider towards
// the receiver (a ball landing on the floor gets (0, 1, 0)). `relativeVelocity` is the other
// body's linear velocity minus the receiver's, both taken at the start of the step that found
// the contact (so it is the velocity of impact, before the solver separated the two).

#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vector3 point{0};             // midway between the two surfaces
    Vector3 normal{0, 1, 0};      // unit, from the other collider towards this one
    float separation = 0;         // negative when penetrating, metres
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other body; null for a static collider
    SceneObject* object = nullptr;   // the other collider's object
    // The first contact first (the oldest point Bullet keeps for the pair). Empty on exit.
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity{0};

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // The object of the other body when there is one, else of the other collider.
    SceneObject* BodyObject() const;
};

}  // namespace engine
