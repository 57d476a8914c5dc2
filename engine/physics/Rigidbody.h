#pragma once
// Rigidbody: makes its object a simulated body. Colliders on the object and on its children
// (down to the next Rigidbody) are its shapes; the object's origin is the centre of mass.
//
// Units: kilograms, metres, seconds, radians per second for angular velocity. Every setter
// rejects non-finite values (and non-positive masses, negative drags) with an error line and
// keeps the old state, so no NaN ever reaches the simulation. See engine/physics/README.md for
// the formulas (drag, sleep, explosion force).

#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}

// Axes a body may not move along or turn about (bit flags, combine with |).
enum RigidbodyConstraints : std::uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
public:
    using Component::Component;
    ~Rigidbody() override;

    // --- properties --------------------------------------------------------------------------
    float Mass() const { return _mass; }                // kg, > 0; default 1
    void SetMass(float mass);
    float Drag() const { return _drag; }                // 1/s, >= 0; default 0
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }  // 1/s, >= 0; default 0.05
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // A kinematic body is moved only by its transform (or SetPosition/SetRotation); it pushes
    // dynamic bodies and ignores forces. Switching keeps the pose; switching back to dynamic
    // starts from rest.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Mass-normalised kinetic energy (J/kg) below which the body may fall asleep; default 0.005.
    float SleepThreshold() const { return _sleepThreshold; }
    void SetSleepThreshold(float threshold);
    std::uint32_t Constraints() const { return _constraints; }
    void SetConstraints(std::uint32_t constraints);

    // --- state -------------------------------------------------------------------------------
    Vector3 Velocity() const;          // m/s, world
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;   // rad/s, world
    void SetAngularVelocity(const Vector3& w);
    // World pose of the body (the object's world pose). Setting it teleports the body and its
    // object; velocities are kept.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);

    // --- forces ------------------------------------------------------------------------------
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // `force` applied at world point `position` (adds the torque (position - centre) x force).
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from `centre`: magnitude power * (1 - d / radius) with d the distance from
    // `centre` to the body (none beyond the radius; full power when radius is 0), direction from
    // the centre lowered by `upwardsModifier` towards the body.
    void AddExplosionForce(float power, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // --- sleep -------------------------------------------------------------------------------
    // Stops the body and puts it to sleep until a force, a velocity, or an awake body touching it
    // wakes it. Moving a sleeping body's transform does not wake it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // In the physics world (enabled on an active object).
    bool InWorld() const { return _state != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    bool CheckFinite(const Vector3& v, const char* what) const;
    bool CheckFinite(float v, const char* what) const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    float _sleepThreshold = 0.005f;
    std::uint32_t _constraints = kConstraintsNone;
    // Kept while the body is out of the world, handed to it when it enters.
    Vector3 _velocity{0, 0, 0};
    Vector3 _angularVelocity{0, 0, 0};
    physics_detail::BodyState* _state = nullptr;  // owned by the PhysicsWorld
};

}  // namespace engine
