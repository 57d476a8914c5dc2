#pragma once
// Joint: ties this object's Rigidbody to another one (a ragdoll's limbs, a hanging sign).
// Prefab form, on the child body's object:
//
//   {"type": "ConeTwistJoint", "ConnectedBody": "Torso", "Anchor": [0, 0.5, 0],
//    "Axis": [0, 1, 0], "SwingSpan1": 40, "SwingSpan2": 40, "TwistSpan": 20}
//   {"type": "HingeJoint", "ConnectedBody": "Torso", "Anchor": [...], "Axis": [1, 0, 0],
//    "UseLimits": true, "LowLimit": -90, "HighLimit": 10}
//   {"type": "FixedJoint", "ConnectedBody": "Torso"}
//
// ConnectedBody is a path from the prefab root ("" the root itself, "Torso/Arm" below it);
// Anchor a point in this object's local space; Axis a local axis of this object. Limits are in
// degrees.
//
// Life (see engine/physics/README.md, "Joints"):
// - The joint needs a Rigidbody on its own object and the connected body. It is built lazily,
//   before the next step, once both bodies are in the world. The connected body's frame is
//   taken from the two bodies' world poses at that moment, so nothing jumps.
// - It keeps working when either body switches kinematic <-> dynamic (a ragdoll goes limp by
//   SetIsKinematic(false) on every body) and when a body is rebuilt internally.
// - Disabling or destroying the joint, either body or either object removes the constraint;
//   it comes back (from the poses at that time) when everything is back in the world.
// - The two joined bodies do not collide with each other unless EnableCollision.
// - A joint with no connected body (or whose body is gone) logs one error line naming the
//   object and does nothing.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointState;
struct WorldImpl;
}

class Joint : public Component {
public:
    using Component::Component;
    ~Joint() override;

    ObjectRef<Rigidbody> ConnectedBody;
    Vector3 Anchor{0};
    Vector3 Axis{1, 0, 0};
    bool EnableCollision = false;   // the two joined bodies do not collide by default

    // The Bullet constraint exists (both bodies in the world, joint enabled).
    bool IsActive() const;
    // The anchor in world space on this body, and where the connected body holds it (both equal
    // while the joint is satisfied). Computed from the current world poses.
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;

    // The fields (connected body, anchor, axis, limits) are read when the constraint is built.
    // After changing them at run time, Rebuild() builds it again from the current poses before
    // the next step. (A new ConnectedBody is noticed without it.)
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    enum class JointKind { Hinge, ConeTwist, Fixed };
    virtual JointKind Kind() const = 0;

protected:
    const physics_detail::JointState* State() const { return _state; }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    physics_detail::JointState* _state = nullptr;  // owned by the PhysicsWorld
};

class HingeJoint : public Joint {
public:
    using Joint::Joint;
    float LowLimit = 0, HighLimit = 0;  // degrees about Axis, used when UseLimits
    bool UseLimits = false;
    JointKind Kind() const override { return JointKind::Hinge; }
    // The current angle about the axis in degrees (0 at creation); 0 while inactive.
    float Angle() const;
};

class ConeTwistJoint : public Joint {
public:
    using Joint::Joint;
    // Swing limits about the two axes perpendicular to Axis, twist about Axis; degrees.
    float SwingSpan1 = 45, SwingSpan2 = 45, TwistSpan = 30;
    JointKind Kind() const override { return JointKind::ConeTwist; }
};

class FixedJoint : public Joint {
public:
    using Joint::Joint;
    JointKind Kind() const override { return JointKind::Fixed; }
};

}  // namespace engine
