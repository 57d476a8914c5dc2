/*
 * Passes settings, velocities, pose and forces between callers and a Bullet body, and keeps its
 * own copies for the time the component is out of the world. Enabling adds it to the physics world
 * and disabling removes it; _state is non-null in between. Methods that reach the Bullet body
 * generally run Prepare first and then ask _state->Body(), which may be null. Bad input is logged
 * and dropped before anything is stored. Kinematic bodies take their pose from the transform and
 * ignore forces.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsInternals.h"

#include <cmath>

namespace engine {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    // OnDisable normally took the body out already.
    if (_state) GetEngine().GetPhysics().Remove(*this);
}

void Rigidbody::OnEnable() { GetEngine().GetPhysics().Add(*this); }
void Rigidbody::OnDisable() { GetEngine().GetPhysics().Remove(*this); }

// One bad component rejects the whole vector. Callers return on false before they write any field,
// so a rejected call changes nothing.
bool Rigidbody::CheckFinite(const Vector3& v, const char* what) const {
    if (math::IsFinite(v)) return true;
    GetEngine().GetLog().Error("Physics: non-finite {} ({}, {}, {}) on '{}' ignored", what, v.x, v.y, v.z, GetObject().Path());
    return false;
}

bool Rigidbody::CheckFinite(float v, const char* what) const {
    if (std::isfinite(v)) return true;
    GetEngine().GetLog().Error("Physics: non-finite {} {} on '{}' ignored", what, v, GetObject().Path());
    return false;
}

// --- properties ----------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || !(mass > 0)) {
        GetEngine().GetLog().Error("Physics: mass {} of '{}' rejected (needs a finite number > 0); kept {}", mass,
                                   GetObject().Path(), _mass);
        return;
    }
    _mass = mass;
    if (_state) {
        GetEngine().GetPhysics().Prepare(*this);
        // Bullet keeps its own mass values, so storing _mass alone would leave a live body
        // unchanged.
        if (_state->Body()) GetEngine().GetPhysics().Impl().ApplyMassProps(*_state);
    }
}

namespace {
// Shared by both drag setters. Zero passes and means no damping; kept is only used for the log
// line.
bool ValidDrag(Rigidbody& rb, float drag, const char* what, float kept) {
    if (std::isfinite(drag) && drag >= 0) return true;
    rb.GetEngine().GetLog().Error("Physics: {} {} of '{}' rejected (needs a finite number >= 0); kept {}", what, drag,
                                  rb.GetObject().Path(), kept);
    return false;
}
}  // namespace

void Rigidbody::SetDrag(float drag) {
    if (!ValidDrag(*this, drag, "drag", _drag)) return;
    _drag = drag;
    if (_state && _state->Body()) {
        const float dt = GetEngine().GetPhysics().Impl().lastDt;
        // setDamping takes linear and angular damping together, so the unchanged one is passed
        // again. Both are worked out from the drag and the last step's length, not from the drag
        // alone.
        _state->Body()->setDamping(BulletDamping(_drag, dt), BulletDamping(_angularDrag, dt));
    }
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!ValidDrag(*this, drag, "angular drag", _angularDrag)) return;
    _angularDrag = drag;
    if (_state && _state->Body()) {
        const float dt = GetEngine().GetPhysics().Impl().lastDt;
        _state->Body()->setDamping(BulletDamping(_drag, dt), BulletDamping(_angularDrag, dt));
    }
}

void Rigidbody::SetUseGravity(bool use) {
    // An unchanged value returns early, so repeated calls do not report the body as changed.
    if (use == _useGravity) return;
    _useGravity = use;
    if (_state) GetEngine().GetPhysics().BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    if (_state) {
        // The pose comes from the transform, which the last step wrote: nothing jumps.
        GetEngine().GetPhysics().Prepare(*this);
        // Only needed on the way to dynamic, and set before BodyChanged, so the body does not
        // carry over the speed it had while following its transform.
        if (!kinematic) _state->restartAtRest = true;
        GetEngine().GetPhysics().BodyChanged(*this);
    }
    // The stored copies are cleared too: SetVelocity on a kinematic body only stores its value,
    // which would otherwise still be here after the switch.
    if (!kinematic) _velocity = _angularVelocity = Vector3(0);
    _isKinematic = kinematic;
}

void Rigidbody::SetSleepThreshold(float threshold) {
    if (!std::isfinite(threshold) || threshold < 0) {
        GetEngine().GetLog().Error("Physics: sleep threshold {} of '{}' rejected (needs a finite number >= 0)", threshold,
                                   GetObject().Path());
        return;
    }
    _sleepThreshold = threshold;
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    // Bits outside the six axis flags are dropped: 0x47 is stored as 0x07, which freezes all three
    // position axes.
    _constraints = constraints & (kFreezePosition | kFreezeRotation);
    if (_state) GetEngine().GetPhysics().BodyChanged(*this);
}

// --- state -----------------------------------------------------------------------------------------

Vector3 Rigidbody::Velocity() const {
    if (_state) {
        // Prepare takes a mutable body, hence the const_cast in this and the other const readers.
        GetEngine().GetPhysics().Prepare(const_cast<Rigidbody&>(*this));
        // A dynamic body answers with Bullet's live velocity, a kinematic one with preVelocity
        // from its state. Without a Bullet body the stored _velocity is returned.
        if (btRigidBody* b = _state->Body()) return _isKinematic ? _state->preVelocity : FromBt(b->getLinearVelocity());
    }
    return _velocity;
}

// The value is stored first, so a body outside the world keeps it. Only a dynamic body with a
// Bullet body gets it at once, and it is woken even when v is zero.
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(v, "velocity")) return;
    _velocity = v;
    if (_isKinematic || !_state) return;
    GetEngine().GetPhysics().Prepare(*this);
    if (btRigidBody* b = _state->Body()) {
        b->setLinearVelocity(ToBt(v));
        WakeUp();
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (_state) {
        GetEngine().GetPhysics().Prepare(const_cast<Rigidbody&>(*this));
        // A kinematic body falls through to the stored value here, unlike Velocity, which reads
        // the state.
        if (btRigidBody* b = _state->Body(); b && !_isKinematic) return FromBt(b->getAngularVelocity());
    }
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckFinite(w, "angular velocity")) return;
    _angularVelocity = w;
    if (_isKinematic || !_state) return;
    GetEngine().GetPhysics().Prepare(*this);
    if (btRigidBody* b = _state->Body()) {
        b->setAngularVelocity(ToBt(w));
        WakeUp();
    }
}

Vector3 Rigidbody::Position() const {
    if (_state) {
        GetEngine().GetPhysics().Prepare(const_cast<Rigidbody&>(*this));
        if (btRigidBody* b = _state->Body(); b && !_isKinematic) return FromBt(b->getWorldTransform().getOrigin());
    }
    return GetTransform().Position();
}

// Writes the transform, not the Bullet body, and runs Prepare afterwards. The velocity setters
// work the other way round: Prepare first, then a write to the body.
void Rigidbody::SetPosition(const Vector3& p) {
    if (!CheckFinite(p, "position")) return;
    GetTransform().SetPosition(p);
    if (_state) GetEngine().GetPhysics().Prepare(*this);
}

Quaternion Rigidbody::Rotation() const {
    if (_state) {
        GetEngine().GetPhysics().Prepare(const_cast<Rigidbody&>(*this));
        if (btRigidBody* b = _state->Body(); b && !_isKinematic) return FromBt(b->getWorldTransform().getRotation());
    }
    return GetTransform().Rotation();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!math::IsFinite(q)) {
        GetEngine().GetLog().Error("Physics: non-finite rotation on '{}' ignored", GetObject().Path());
        return;
    }
    GetTransform().SetRotation(q);
    if (_state) GetEngine().GetPhysics().Prepare(*this);
}

// --- forces ------------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, "force")) return;
    if (_isKinematic) return;
    if (!_state) {
        // Out of the world: only the instantaneous modes mean anything, and they change the
        // velocity the body will enter with.
        if (mode == ForceMode::Impulse) _velocity += force / _mass;
        // Force and Acceleration reach the return with no effect, since they need time steps to
        // act over.
        if (mode == ForceMode::VelocityChange) _velocity += force;
        return;
    }
    GetEngine().GetPhysics().Prepare(*this);
    btRigidBody* b = _state->Body();
    if (!b) return;
    const btVector3 f = ToBt(force);
    // Bullet divides by the mass when it applies a force or impulse, so multiplying by _mass first
    // cancels it. With 2 kg and a VelocityChange of 3 m/s, the impulse is 6 and the speed gained
    // is 3.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * _mass); break;
    }
    // A zero force leaves a sleeping body asleep, so calling this each frame with nothing to add
    // does not keep it awake.
    if (force != Vector3(0)) WakeUp();
}

// Outside the world a torque is dropped in each mode, whereas AddForce still applies the
// instantaneous ones to the stored velocity.
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, "torque")) return;
    if (_isKinematic || !_state) return;
    GetEngine().GetPhysics().Prepare(*this);
    btRigidBody* b = _state->Body();
    if (!b) return;
    const btVector3 t = ToBt(torque);
    // Acceleration and VelocityChange ignore the inertia: scale by it in world space.
    const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: b->applyTorque(inertia * t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b->applyTorqueImpulse(inertia * t); break;
    }
    if (torque != Vector3(0)) WakeUp();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!CheckFinite(force, "force") || !CheckFinite(position, "force position")) return;
    if (_isKinematic || !_state) return;
    GetEngine().GetPhysics().Prepare(*this);
    btRigidBody* b = _state->Body();
    if (!b) return;
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    const btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    // Scaling by _mass makes the linear part independent of mass, as in AddForce. The spin from
    // the lever arm still depends on the body's inertia.
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * _mass, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * _mass, rel); break;
    }
    if (force != Vector3(0)) WakeUp();
}

// Works outside the world as well: Position then reads the transform, and AddForce keeps the
// instantaneous modes.
void Rigidbody::AddExplosionForce(float power, const Vector3& centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!CheckFinite(power, "explosion power") || !CheckFinite(centre, "explosion centre") ||
        !CheckFinite(radius, "explosion radius") || !CheckFinite(upwardsModifier, "explosion upwards modifier"))
        return;
    if (_isKinematic) return;
    const Vector3 at = Position();
    // Falloff uses the true centre, before the upwards shift. With power 100, radius 10 and
    // distance 4, the falloff is 0.6 and the push 60; at exactly 10 it is zero, which does not
    // wake the body. A radius of zero or less skips falloff.
    const float distance = glm::length(at - centre);
    float falloff = 1;
    if (radius > 0) {
        if (distance > radius) return;
        falloff = 1 - distance / radius;
    }
    Vector3 dir = at - (centre - Vector3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // A body sitting on the lowered centre has no direction to normalise, so it is pushed straight
    // up instead of dividing by almost zero.
    dir = len > 1e-6f ? dir / len : math::kUp;
    AddForce(dir * (power * falloff), mode);
}

// --- sleep -------------------------------------------------------------------------------------------

void Rigidbody::Sleep() {
    _velocity = _angularVelocity = Vector3(0);
    if (_isKinematic || !_state) return;
    GetEngine().GetPhysics().Prepare(*this);
    btRigidBody* b = _state->Body();
    if (!b) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forces already queued for the next step are dropped, or they would still be waiting when the
    // body wakes.
    b->clearForces();
    b->setActivationState(ISLAND_SLEEPING);
    _state->belowSleepTime = 1e9f;
}

// Does not run Prepare itself; the setters and force methods here have done so before they call
// it. Bullet's own idle timer and the one in the state are both reset, so the body does not go
// straight back to sleep on old idle time.
void Rigidbody::WakeUp() {
    if (_isKinematic || !_state) return;
    if (btRigidBody* b = _state->Body()) {
        b->activate(true);
        _state->belowSleepTime = 0;
        b->setDeactivationTime(0);
    }
}

// Kinematic bodies and those outside the world never count as sleeping, even after Sleep was
// called on them.
bool Rigidbody::IsSleeping() const {
    if (_isKinematic || !_state) return false;
    GetEngine().GetPhysics().Prepare(const_cast<Rigidbody&>(*this));
    btRigidBody* b = _state->Body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
