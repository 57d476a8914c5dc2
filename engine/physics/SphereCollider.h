#pragma once
// SphereCollider: a sphere of `Radius` (local units, > 0).

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    using Collider::Collider;
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    float _radius = 0.5f;
};

}  // namespace engine
