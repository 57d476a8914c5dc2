#pragma once
// Collider: the base of the shape components. A collider is part of the nearest enabled
// Rigidbody on its object or an ancestor (several colliders make one compound body); without
// one it is a static body. A trigger reports OnTrigger* instead of colliding.
//
// Sizes are in the object's local units: the object's world scale scales the shape (boxes per
// axis; spheres by the largest axis; capsules and cylinders: radius by the largest of the two
// cross axes, height by the axis).

#include "engine/math/Math.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, ConvexMesh };

class Collider : public Component {
public:
    using Component::Component;
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;

    // Offset of the shape from the object's origin, in the object's local space (scaled).
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const PhysicsMaterial& Material() const { return _material; }
    // Friction and bounciness must be finite and >= 0 (bounciness at most 1); else logged and kept.
    void SetMaterial(const PhysicsMaterial& material);

    // The body this collider belongs to; null for a static collider or one not in the world.
    Rigidbody* AttachedRigidbody() const;
    // In the physics world (enabled on an active object).
    bool InWorld() const { return _state != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Tells the world to rebuild this collider's shape before the next step or query.
    void ShapeChanged();
    // Logs a rejected value with the object's path.
    void RejectValue(const char* what) const;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    Vector3 _center{0, 0, 0};
    bool _isTrigger = false;
    PhysicsMaterial _material;
    physics_detail::ColliderState* _state = nullptr;  // owned by the PhysicsWorld
};

}  // namespace engine
