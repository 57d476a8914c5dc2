#pragma once
// CylinderCollider: a cylinder of `Radius` and `Height` along local axis `Direction`
// (0 = x, 1 = y, 2 = z).

#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider : public Collider {
public:
    using Collider::Collider;
    ColliderShape Shape() const override { return ColliderShape::Cylinder; }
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
