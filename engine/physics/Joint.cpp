// Joints on Bullet constraints: btHingeConstraint, btConeTwistConstraint, btFixedConstraint.
//
// A constraint holds raw pointers to its two btRigidBodies, and the world rebuilds a
// btRigidBody whenever a body changes kind (kinematic switch, mass, shapes, layer matrix). So the
// world takes every constraint of a body out before it rebuilds or removes that body and builds
// it again afterwards from the frames it kept: the joint survives, and no constraint ever points
// at a deleted body.

#include "engine/physics/Joint.h"

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/scene/SceneObject.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

// A frame whose `principal` axis (0: x, 2: z) is `axis` (unit), the other two perpendicular.
btMatrix3x3 BasisAlong(const btVector3& axis, int principal) {
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);
    // Columns: the frame's x, y, z axes.
    const btVector3 x = principal == 0 ? axis : p;
    const btVector3 y = principal == 0 ? p : q;
    const btVector3 z = principal == 0 ? q : axis;
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

constexpr btScalar kJointErp = 0.8f;

float Radians(float degrees) { return degrees * glm::pi<float>() / 180.0f; }

}  // namespace

namespace physics_detail {

void WorldImpl::JointError(JointState& j, const std::string& reason) {
    if (j.lastError == reason) return;
    j.lastError = reason;
    owner.GetLog().Error("Physics: joint on '{}' {}; it does nothing", j.joint->GetObject().Path(), reason);
}

void WorldImpl::DestroyConstraint(JointState& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    // What hung on the other side falls (or swings) free now.
    for (BodyState* b : {j.a, j.b})
        if (b && b->Body() && !b->rigidbody->IsKinematic()) b->Body()->activate(true);
    j.a = j.b = nullptr;
}

void WorldImpl::DetachJoints(const BodyState& b, bool forgetFrames) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) {
            DestroyConstraint(*j);
            if (forgetFrames) j->framesValid = false;
        }
}

bool WorldImpl::BuildJoint(JointState& j) {
    Joint& joint = *j.joint;
    Rigidbody* own = joint.GetObject().GetComponent<Rigidbody>();
    Rigidbody* other = joint.ConnectedBody.Get();
    if (!own) return JointError(j, "has no Rigidbody on its object"), false;
    if (!other) return JointError(j, "has no connected body"), false;
    if (other == own) return JointError(j, "is connected to its own body"), false;
    if (!math::IsFinite(joint.Anchor) || !math::IsFinite(joint.Axis))
        return JointError(j, "has a non-finite anchor or axis"), false;
    if (glm::length(joint.Axis) < 1e-6f) return JointError(j, "has a zero axis"), false;
    if (const auto* hinge = dynamic_cast<const HingeJoint*>(&joint); hinge && hinge->UseLimits) {
        if (!std::isfinite(hinge->LowLimit) || !std::isfinite(hinge->HighLimit) || hinge->LowLimit > hinge->HighLimit)
            return JointError(j, "has limits that are not finite or LowLimit above HighLimit"), false;
    }
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&joint)) {
        if (!(cone->SwingSpan1 >= 0) || !(cone->SwingSpan2 >= 0) || !(cone->TwistSpan >= 0) ||
            !std::isfinite(cone->SwingSpan1 + cone->SwingSpan2 + cone->TwistSpan))
            return JointError(j, "has spans that are not finite numbers >= 0"), false;
    }
    j.lastError.clear();
    // Both bodies must be in the world and built; until then the joint waits.
    BodyState* a = own->_state;
    BodyState* b = other->_state;
    if (!a || !b || !a->Body() || !b->Body() || a->record.dirty || b->record.dirty) return false;

    if (j.connected.Get() != other) j.framesValid = false;
    if (!j.framesValid) {
        // Anchor and axis in this body's frame; the connected body's frame from where both
        // bodies stand now, so nothing moves when the joint takes hold.
        const Transform& ta = own->GetTransform();
        const btTransform poseA = PoseOf(ta);
        const btTransform poseB = PoseOf(other->GetTransform());
        const btVector3 anchorWorld = ToBt(ta.TransformPoint(joint.Anchor));
        const btVector3 anchorA = poseA.inverse() * anchorWorld;
        const btVector3 axis = ToBt(glm::normalize(joint.Axis));
        const int principal = joint.Kind() == Joint::JointKind::Hinge ? 2 : 0;
        j.frameA = btTransform(BasisAlong(axis, principal), anchorA);
        j.frameB = poseB.inverse() * (poseA * j.frameA);
        j.connected = other;
        j.framesValid = true;
    }

    btRigidBody& ba = *a->Body();
    btRigidBody& bb = *b->Body();
    switch (joint.Kind()) {
        case Joint::JointKind::Hinge: {
            const auto& h = static_cast<const HingeJoint&>(joint);
            auto c = std::make_unique<btHingeConstraint>(ba, bb, j.frameA, j.frameB, false);
            // Bullet's hinge angle is this body's turn about the axis relative to the connected one.
            if (h.UseLimits) c->setLimit(Radians(h.LowLimit), Radians(h.HighLimit));
            c->setParam(BT_CONSTRAINT_ERP, kJointErp, -1);
            c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, -1);
            j.constraint = std::move(c);
            break;
        }
        case Joint::JointKind::ConeTwist: {
            const auto& ct = static_cast<const ConeTwistJoint&>(joint);
            auto c = std::make_unique<btConeTwistConstraint>(ba, bb, j.frameA, j.frameB);
            c->setLimit(Radians(ct.SwingSpan1), Radians(ct.SwingSpan2), Radians(ct.TwistSpan));
            for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_ERP, kJointErp, axis);
            j.constraint = std::move(c);
            break;
        }
        case Joint::JointKind::Fixed:
        {
            auto c = std::make_unique<btFixedConstraint>(ba, bb, j.frameA, j.frameB);
            for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
            j.constraint = std::move(c);
        }
            break;
    }
    j.a = a;
    j.b = b;
    world.addConstraint(j.constraint.get(), !joint.EnableCollision);
    if (!joint.EnableCollision) {
        // Contacts the pair already had would stay in their manifold (and be solved) now that
        // the dispatcher skips the pair: drop them.
        if (btBroadphasePair* pair = world.getPairCache()->findPair(ba.getBroadphaseHandle(), bb.getBroadphaseHandle()))
            world.getPairCache()->cleanOverlappingPair(*pair, &dispatcher);
    }
    for (BodyState* s : {a, b})
        if (!s->rigidbody->IsKinematic()) s->Body()->activate(true);
    return true;
}

void WorldImpl::BuildJoints() {
    bool added = false;
    for (auto& j : joints) {
        if (j->constraint) {
            // A connected body swapped at run time: build again against the new one.
            if (j->connected.Get() == j->joint->ConnectedBody.Get()) continue;
            DestroyConstraint(*j);
        }
        added = BuildJoint(*j) || added;
    }
    if (!added) return;
    // The solver visits constraints in the world's order: keep it the joints' order of entry,
    // whatever was rebuilt, so a run does not depend on what happened to be rebuilt when.
    for (auto& j : joints)
        if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& j : joints)
        if (j->constraint) world.addConstraint(j->constraint.get(), !j->joint->EnableCollision);
}

}  // namespace physics_detail

// --- PhysicsWorld ---------------------------------------------------------------------------------

void PhysicsWorld::Add(Joint& joint) {
    if (joint._state) return;
    auto state = std::make_unique<JointState>();
    state->joint = &joint;
    joint._state = state.get();
    _impl->joints.push_back(std::move(state));
    _impl->dirty = true;
}

void PhysicsWorld::Remove(Joint& joint) {
    JointState* j = joint._state;
    if (!j) return;
    _impl->DestroyConstraint(*j);
    joint._state = nullptr;
    std::erase_if(_impl->joints, [j](const std::unique_ptr<JointState>& s) { return s.get() == j; });
}

void PhysicsWorld::JointChanged(Joint& joint) {
    JointState* j = joint._state;
    if (!j) return;
    _impl->DestroyConstraint(*j);
    j->framesValid = false;
    j->lastError.clear();
    _impl->dirty = true;
}

std::size_t PhysicsWorld::JointCount() const {
    std::size_t n = 0;
    for (const auto& j : _impl->joints) n += j->constraint != nullptr;
    return n;
}

// --- Joint ------------------------------------------------------------------------------------------

Joint::~Joint() {
    // OnDisable normally took the joint out already.
    if (_state) GetEngine().GetPhysics().Remove(*this);
}

void Joint::OnEnable() { GetEngine().GetPhysics().Add(*this); }
void Joint::OnDisable() { GetEngine().GetPhysics().Remove(*this); }
void Joint::Rebuild() { GetEngine().GetPhysics().JointChanged(*this); }

bool Joint::IsActive() const { return _state && _state->constraint; }

Vector3 Joint::WorldAnchor() const {
    if (_state && _state->framesValid) {
        const btTransform pose = PoseOf(GetTransform()) * _state->frameA;
        return FromBt(pose.getOrigin());
    }
    return GetTransform().TransformPoint(Anchor);
}

Vector3 Joint::ConnectedWorldAnchor() const {
    if (_state && _state->framesValid) {
        if (const Rigidbody* other = _state->connected.Get())
            return FromBt((PoseOf(other->GetTransform()) * _state->frameB).getOrigin());
    }
    return WorldAnchor();
}

float HingeJoint::Angle() const {
    if (!IsActive()) return 0;
    auto* c = static_cast<btHingeConstraint*>(State()->constraint.get());
    return c->getHingeAngle() * 180.0f / glm::pi<float>();
}

}  // namespace engine
