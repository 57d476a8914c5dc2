#pragma once
// RaycastHit: the first thing a ray or sphere cast touched.
//
// `point` lies on the hit collider's surface; `normal` is that surface's world normal at the
// point (unit, facing back along the cast). `distance` is how far the ray origin, or the sphere's
// centre, travelled along the unit direction before the first touch, so the sphere's centre at
// contact is origin + direction * distance = point + normal * radius.

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to; null when static

    // The object of the body when there is one, else of the collider.
    SceneObject* Object() const;
};

}  // namespace engine
