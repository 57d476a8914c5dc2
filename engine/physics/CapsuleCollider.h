#pragma once
// CapsuleCollider: a capsule of `Radius` and total `Height` (caps included; a height below
// 2 * radius is a sphere) along local axis `Direction` (0 = x, 1 = y, 2 = z).

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    using Collider::Collider;
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    float Radius() const { return _radius; }
    float Height() const { return _height; }
    int Direction() const { return _direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int axis);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
