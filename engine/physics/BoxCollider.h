#pragma once
// BoxCollider: an oriented box of `Size` (full edge lengths, local units, each > 0).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    using Collider::Collider;
    ColliderShape Shape() const override { return ColliderShape::Box; }
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);

private:
    Vector3 _size{1, 1, 1};
};

}  // namespace engine
