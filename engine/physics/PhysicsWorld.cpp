/*
 * Keeps a Bullet dynamics world in step with the scene's transforms, and turns Bullet's contacts
 * into component callbacks and query results. Components register through Add and Remove, which
 * only change bookkeeping and set dirty flags; Flush later does the building in Bullet. A step
 * runs Flush, pushes hand-made transform changes in, simulates, writes the poses of moving bodies
 * back and queues contact events, which wait until DispatchContacts hands them to the scene.
 * Records link the parts: a Bullet object's user pointer leads to its Record, whose id orders
 * pairs and whose links lead back to the components. Signatures of the transform chain tell a move
 * made by hand from one the simulation wrote itself.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {
constexpr float kMinScale = 1e-4f;        // shapes never collapse to nothing
constexpr float kDefaultMargin = 0.04f;   // Bullet's margin, kept below a tenth of the smallest half size
constexpr float kSleepDelay = 0.4f;       // seconds below the sleep threshold before sleeping
constexpr float kMaxCastDistance = 10000; // an infinite cast is clamped to this, metres

// The key is the same whichever way round the two ids come, with the smaller id in the high half:
// Key(7, 3) and Key(3, 7) are both 3 << 32 | 7. Sorting by key therefore sorts by the smaller id,
// then by the larger.
std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
}

// The build functions store the Record as the user pointer. An object without one, such as the
// probe of OverlapSphere, gives null, so callers have to check.
Record* RecordOf(const btCollisionObject* o) { return o ? static_cast<Record*>(o->getUserPointer()) : nullptr; }

// Static and trigger records answer false here, and so does a kinematic body, because the solver
// moves none of them.
bool IsDynamic(const Record& r) {
    return r.kind == RecordKind::Body && r.body && r.body->rigidbody && !r.body->rigidbody->IsKinematic();
}

// A mirrored axis counts by its size and a zero axis becomes kMinScale, so later steps get a scale
// that is strictly positive.
btVector3 AbsScale(const Vector3& s) {
    return {std::max(std::fabs(s.x), kMinScale), std::max(std::fabs(s.y), kMinScale),
            std::max(std::fabs(s.z), kMinScale)};
}

// The scaling vector a collider's shape gets from its object's world scale.
btVector3 ShapeScaling(const Collider& c, const Vector3& lossy) {
    const btVector3 s = AbsScale(lossy);
    // Round shapes need one scale for both directions across their axis, so the larger of the two
    // is taken. With axis 1 and scale (2, 3, 1), cross is max(1, 2) = 2 and the result is (2, 3,
    // 2).
    auto along = [&](int axis) {
        const btScalar cross = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        btVector3 v(cross, cross, cross);
        v[axis] = s[axis];
        return v;
    };
    switch (c.Shape()) {
        case ColliderShape::Sphere: {
            // A sphere stays a sphere: scale (2, 3, 1) gives (3, 3, 3), so it grows with the
            // largest axis.
            const btScalar m = std::max({s.x(), s.y(), s.z()});
            return {m, m, m};
        }
        case ColliderShape::Capsule: return along(static_cast<const CapsuleCollider&>(c).Direction());
        case ColliderShape::Cylinder: return along(static_cast<const CylinderCollider&>(c).Direction());
        default: return s;
    }
}
}  // namespace

// An object without a record answers 0 instead of failing.
std::uint32_t RecordIdOf(const btCollisionObject& object) {
    const Record* r = RecordOf(&object);
    return r ? r->id : 0;
}

// Decides whether Bullet keeps a pair at all; a pair refused here never reaches the narrow phase
// and so never raises an event. The layer masks come first, and both sides have to accept the
// other.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const Record* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Record* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;  // a query's own object
    // A trigger's record carries the body it hangs from, so a body's own triggers meet neither its
    // solids nor each other.
    if (a->body && a->body == b->body) return false;
    // A trigger pair needs a body on at least one side, and a kinematic one is enough. A trigger
    // without a body is therefore not paired with a static collider.
    if (a->kind == RecordKind::Trigger || b->kind == RecordKind::Trigger) return a->body || b->body;
    // Between solids one side has to be dynamic; kinematic against kinematic or static has nothing
    // to push apart and gives no contact.
    return IsDynamic(*a) || IsDynamic(*b);
}

// Hashes the address and transform version of the object and its ancestors, leaving out `stop` and
// what lies above it. The address makes a change of parent show even when the version numbers
// happen to match. A null `stop` takes the walk to the root.
std::uint64_t ChainSignature(const SceneObject& o, const SceneObject* stop) {
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* p = &o; p && p != stop; p = p->Parent()) {
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
        h = (h ^ p->GetTransform().Version()) * 1099511628211ull;
    }
    return h;
}

// Bullet scales velocity by pow(1 - damping, dt) each step, while drag here means a factor of 1 -
// drag * dt, so the damping is solved from that. With drag 1 and dt 0.02 the factor is 0.98, and 1
// - 0.98^50 is about 0.636; Bullet's power of 0.02 brings back 0.98. The result fits one dt only.
btScalar BulletDamping(float drag, float dt) {
    const double perStep = 1.0 - static_cast<double>(drag) * dt;
    // From drag * dt = 1 upwards the body loses its whole velocity in one step; a negative base
    // would also make pow return NaN.
    if (perStep <= 0) return 1;
    return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / dt));
}

btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // The filter goes in before the first object is added, so that the pairs Bullet finds pass
    // through it.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    for (auto& m : matrix) m = PhysicsWorld::kAllLayers;
}

// Joints leave first because a constraint refers to the rigid bodies it connects. Clearing the
// back pointers matters for components that outlive the world: a null _state is what the other
// functions here take as "not registered".
WorldImpl::~WorldImpl() {
    // Components normally leave before the world goes; whatever is left is taken out here.
    for (auto& j : joints) {
        if (j->joint) j->joint->_state = nullptr;
        if (j->constraint) world.removeConstraint(j->constraint.get());
    }
    for (auto& c : colliders) {
        if (c->collider) c->collider->_state = nullptr;
        if (c->standalone) RemoveFromBullet(*c->standalone);
    }
    for (auto& b : bodies) {
        if (b->rigidbody) b->rigidbody->_state = nullptr;
        RemoveFromBullet(b->record);
    }
}

// --- building -----------------------------------------------------------------------------

BodyState* WorldImpl::Find(const Rigidbody& rb) const { return rb._state; }

// The search starts at the object itself and goes up, so the closest registered body wins. A
// Rigidbody without a _state is passed over, and `except` leaves one out while its component still
// sits on the object. Null means that no body owns the object.
BodyState* WorldImpl::NearestBody(const SceneObject& o, const Rigidbody* except) const {
    for (const SceneObject* p = &o; p; p = p->Parent())
        for (const auto& comp : p->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb != except && rb->_state) return rb->_state;
    return nullptr;
}

// Only takes the object out of the world; it stays allocated in the record, so a layer change can
// add it again. Calling it twice, or before anything was built, does nothing.
void WorldImpl::RemoveFromBullet(Record& r) {
    if (!r.object || !r.inWorld) return;
    if (auto* body = btRigidBody::upcast(r.object.get()))
        world.removeRigidBody(body);
    else
        world.removeCollisionObject(r.object.get());
    r.inWorld = false;
}

// Takes a record out for good and queues the exits at once, because the next CollectContacts could
// no longer resolve its id. If record 5 goes while touching 3, the event has toA true and toB
// false, so only the survivor is told.
void WorldImpl::DropRecord(Record& r) {
    RemoveFromBullet(r);
    // The pairs it was in end; the side that stays in the world hears the exit.
    const auto inPair = [&](const TouchingPair& t) { return t.pair.a.record == r.id || t.pair.b.record == r.id; };
    for (const TouchingPair& t : touching) {
        if (!inPair(t)) continue;
        ContactEvent e;
        e.type = EventType::Exit;
        e.pair = t.pair;
        e.toA = t.pair.a.record != r.id;
        e.toB = t.pair.b.record != r.id;
        events.push_back(std::move(e));
    }
    // With the pairs gone from `touching`, CollectContacts won't raise a second exit for them. The
    // removal keeps the order, which the binary searches rely on.
    touching.erase(std::remove_if(touching.begin(), touching.end(), inPair), touching.end());
}

// Moves a collider to the place its trigger flag and new owner call for. A solid under a body sits
// in the body's `solids` without a record of its own; a trigger has its own record and is also
// listed in `triggers` if it has a body; a solid without a body gets a static record. Nothing is
// built here; that is left to Flush.
void WorldImpl::Reattach(ColliderState& c, BodyState* newBody) {
    const bool trigger = c.collider->IsTrigger();
    // Having a body but no record of its own is what marks a collider as part of that body's
    // shape. It is read before the steps below change both.
    const bool solid = c.body && !c.standalone;
    // Already where it belongs?
    if (c.body == newBody) {
        // A newly added collider has neither body nor record, so none of these returns applies and
        // it goes on to get a place.
        if (trigger && c.standalone && c.standalone->kind == RecordKind::Trigger) return;
        if (!trigger && newBody && solid) return;
        if (!trigger && !newBody && c.standalone && c.standalone->kind == RecordKind::Static) return;
    }
    // Leave the old place.
    if (c.body) {
        std::erase(solid ? c.body->solids : c.body->triggers, &c);
        // The old body's shape still contains this collider, so the body must be rebuilt without
        // it.
        if (solid) c.body->record.dirty = true;
    }
    if (c.standalone) {
        // The exits have to be queued and the object taken out of Bullet before the record that
        // owns it is freed.
        DropRecord(*c.standalone);
        c.standalone.reset();
    }
    c.body = newBody;
    if (newBody && !trigger) {
        newBody->solids.push_back(&c);
        newBody->record.dirty = true;
    } else {
        if (newBody) newBody->triggers.push_back(&c);
        c.standalone = std::make_unique<Record>();
        // Each new record gets a new id. After a change of place the collider counts as a
        // different partner, so contacts that go on start again with an enter.
        c.standalone->id = nextId++;
        c.standalone->kind = trigger ? RecordKind::Trigger : RecordKind::Static;
        c.standalone->body = newBody;
        c.standalone->collider = &c;
    }
    dirty = true;
}

void WorldImpl::Attach(ColliderState& c) { Reattach(c, NearestBody(c.collider->GetObject(), nullptr)); }

// Makes the shape at scale 1 from the collider's own dimensions and notes its half extents in
// baseHalf, from which UpdateGeometry works out the margin. Whoever holds the old shape pointer
// has to be rebuilt too, which Flush sees to.
void WorldImpl::RebuildShape(ColliderState& c) {
    const Collider& col = *c.collider;
    c.shape.reset();
    switch (col.Shape()) {
        case ColliderShape::Box: {
            const Vector3 half = static_cast<const BoxCollider&>(col).Size() * 0.5f;
            c.baseHalf = ToBt(half);
            c.shape = std::make_unique<btBoxShape>(c.baseHalf);
            break;
        }
        case ColliderShape::Sphere: {
            const float r = static_cast<const SphereCollider&>(col).Radius();
            c.baseHalf = btVector3(r, r, r);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(col);
            // Bullet's capsule height is the distance between the centres of the end caps, not the
            // full length. Radius 0.5 and height 2 give h = 1 and a half size of 1 along the axis.
            // A height below twice the radius gives h = 0, which is a sphere.
            const float r = cap.Radius(), h = std::max(0.0f, cap.Height() - 2 * r);
            c.baseHalf = btVector3(r, r, r);
            c.baseHalf[cap.Direction()] = r + h / 2;
            if (cap.Direction() == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (cap.Direction() == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else c.shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ColliderShape::Cylinder: {
            const auto& cyl = static_cast<const CylinderCollider&>(col);
            // Bullet takes a cylinder as half extents: the radius across the axis and half the
            // height along it.
            btVector3 half(cyl.Radius(), cyl.Radius(), cyl.Radius());
            half[cyl.Direction()] = cyl.Height() / 2;
            c.baseHalf = half;
            if (cyl.Direction() == 0) c.shape = std::make_unique<btCylinderShapeX>(half);
            else if (cyl.Direction() == 2) c.shape = std::make_unique<btCylinderShapeZ>(half);
            else c.shape = std::make_unique<btCylinderShape>(half);
            break;
        }
        case ColliderShape::ConvexMesh: {
            const auto& pts = static_cast<const MeshCollider&>(col).Points();
            auto hull = std::make_unique<btConvexHullShape>();
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            for (const Vector3& p : pts) {
                // Passing false puts off the bounds, which are worked out once after the loop
                // instead of again for each point.
                hull->addPoint(ToBt(p), false);
                lo.setMin(ToBt(p));
                hi.setMax(ToBt(p));
            }
            hull->recalcLocalAabb();
            c.baseHalf = (hi - lo) * 0.5f;
            c.shape = std::move(hull);
            break;
        }
    }
    // The new shape is unscaled, so this has to say so; otherwise UpdateGeometry would find the
    // old scaling unchanged and skip applying it.
    c.scaling = btVector3(1, 1, 1);
    c.shapeDirty = false;
}

// Brings the shape's scaling (and, for a body's child, its pose in the body) up to date.
// Answers whether the scaling changed.
bool WorldImpl::UpdateGeometry(ColliderState& c, const BodyState* b, btTransform* rel) {
    const SceneObject& co = c.collider->GetObject();
    const Transform& ct = co.GetTransform();
    const Vector3 lossy = ct.LossyScale();
    const btVector3 scaling = ShapeScaling(*c.collider, lossy);
    bool changed = false;
    // Applying a scaling also costs the caller the pair's contacts and the mass properties, so an
    // unchanged one is left alone.
    if (scaling != c.scaling) {
        const ColliderShape kind = c.collider->Shape();
        // Spheres and capsules are left out because in Bullet their margin is their radius.
        if (kind == ColliderShape::Box || kind == ColliderShape::Cylinder || kind == ColliderShape::ConvexMesh) {
            const btVector3 scaledHalf = c.baseHalf * scaling;
            // The margin follows the thinnest side after scaling: a half size of 0.1 gives 0.01,
            // while from 0.4 upwards it stays at 0.04.
            const btScalar smallest = std::max<btScalar>(scaledHalf[scaledHalf.minAxis()], 1e-5f);
            c.shape->setMargin(std::min<btScalar>(kDefaultMargin, 0.1f * smallest));
        }
        c.shape->setLocalScaling(scaling);
        c.scaling = scaling;
        changed = true;
    }
    if (rel) {
        // The centre takes the signed world scale, unlike the shape, so a mirrored object also has
        // its collider's offset mirrored.
        const Vector3 centre = c.collider->Center() * lossy;
        // A collider on a child object needs its pose relative to the body: with both unrotated, a
        // body at x = 10 and a child at x = 12 give an offset of 2. On the body's own object only
        // the scaled centre remains, and without a body the pose is in world space.
        if (b && &b->rigidbody->GetObject() != &co) {
            const Transform& bt = b->rigidbody->GetTransform();
            const Quaternion inv = glm::inverse(bt.Rotation());
            const Quaternion rc = ct.Rotation();
            *rel = btTransform(ToBt(inv * rc), ToBt(inv * (ct.Position() + rc * centre - bt.Position())));
        } else if (b) {
            *rel = btTransform(btQuaternion::getIdentity(), ToBt(centre));
        } else {
            const Quaternion rc = ct.Rotation();
            *rel = btTransform(ToBt(rc), ToBt(ct.Position() + rc * centre));
        }
    }
    return changed;
}

// Has to run again whenever the shape's size changes, since the inertia is derived from it. Mass 0
// is how Bullet marks a body that forces do not move.
void WorldImpl::ApplyMassProps(BodyState& b) {
    btRigidBody* body = b.Body();
    const Rigidbody& rb = *b.rigidbody;
    if (rb.IsKinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // btEmptyShape can't work out an inertia, so a body without solids gets that of a cube of
        // side 1: mass 6 gives 6 / 6 = 1 per axis.
        btVector3 inertia(rb.Mass() / 6, rb.Mass() / 6, rb.Mass() / 6);
        if (!b.solids.empty()) body->getCollisionShape()->calculateLocalInertia(rb.Mass(), inertia);
        body->setMassProps(rb.Mass(), inertia);
    }
    // setMassProps sets only the local inverse inertia; this brings the world tensor in line with
    // it for the present rotation.
    body->updateInertiaTensor();
}

// Replaces the Bullet body as a whole and carries its velocity across. Joints must already be
// detached, since their constraints hold the old btRigidBody; Flush does so before calling this.
void WorldImpl::BuildBody(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    const SceneObject& o = rb.GetObject();
    // On a first build the velocities come from the component, where Remove saved them; on a
    // rebuild the old Bullet body has the current ones.
    btVector3 lin = ToBt(rb._velocity), ang = ToBt(rb._angularVelocity);
    if (btRigidBody* old = b.Body()) {
        lin = old->getLinearVelocity();
        ang = old->getAngularVelocity();
        RemoveFromBullet(b.record);
    }
    // The request is used up here, so it affects a single build.
    if (b.restartAtRest) {
        lin = ang = btVector3(0, 0, 0);
        b.restartAtRest = false;
    }
    // The body goes before the compound it points to, and the old motion state is replaced only
    // after the body is gone.
    b.record.object.reset();
    b.compound.reset();

    const Transform& t = o.GetTransform();
    const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    btCollisionShape* shape = nullptr;
    for (ColliderState* c : b.solids)
        if (c->shapeDirty || !c->shape) RebuildShape(*c);
    // A single solid on the body's own object with no offset can serve as the shape directly,
    // without a compound around it. Hits on it then carry no useful child index, which ColliderOf
    // copes with.
    b.directShape = b.solids.size() == 1 && &b.solids[0]->collider->GetObject() == &o &&
                    b.solids[0]->collider->Center() == Vector3(0);
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (b.directShape) {
        UpdateGeometry(*b.solids[0], &b, nullptr);
        shape = b.solids[0]->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderState* c : b.solids) {
            btTransform rel;
            UpdateGeometry(*c, &b, &rel);
            // The chain stops below the body, so this signature changes when the child moves
            // within the body, not when the body itself moves.
            c->relSignature = ChainSignature(c->collider->GetObject(), &o);
            // Children are added in the order of `solids`, so a child index from Bullet is also an
            // index into that list. SyncBody and ColliderOf depend on it.
            b.compound->addChildShape(rel, c->shape.get());
        }
        shape = b.compound.get();
    }
    b.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(0, b.motion.get(), shape);
    // Bullet keeps one friction and restitution per body, so the first solid's material stands for
    // the whole body.
    const PhysicsMaterial mat = b.solids.empty() ? PhysicsMaterial{} : b.solids[0]->collider->Material();
    info.m_friction = mat.friction;
    info.m_restitution = mat.bounciness;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&b.record);
    body->setSleepingThresholds(BT_LARGE_FLOAT, BT_LARGE_FLOAT);  // sleep is decided by SyncOut
    b.record.object = std::move(body);
    btRigidBody* bb = b.Body();
    // The body was constructed with mass 0, which Bullet takes as static. The real mass must be in
    // place before addRigidBody, which sorts bodies into static and moving ones.
    ApplyMassProps(b);
    const std::uint32_t cons = rb.Constraints();
    // A factor of 0 on an axis cancels the effect of forces and impulses there; 1 leaves it free.
    bb->setLinearFactor(btVector3(cons & kFreezePositionX ? 0 : 1, cons & kFreezePositionY ? 0 : 1, cons & kFreezePositionZ ? 0 : 1));
    bb->setAngularFactor(btVector3(cons & kFreezeRotationX ? 0 : 1, cons & kFreezeRotationY ? 0 : 1, cons & kFreezeRotationZ ? 0 : 1));
    bb->setDamping(BulletDamping(rb.Drag(), lastDt), BulletDamping(rb.AngularDrag(), lastDt));
    if (rb.IsKinematic()) {
        bb->setCollisionFlags(bb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must stay active for Bullet to go on reading its pose from the motion
        // state.
        bb->setActivationState(DISABLE_DEACTIVATION);
    } else if (!b.solids.empty()) {
        // Continuous collision for fast small bodies (a 40 m/s ball against a thin wall).
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const btScalar smallest = half[half.minAxis()];
        // A ball of radius 0.1 is swept once it moves more than 0.05 in one step, using an inner
        // sphere of 0.08. Keeping that sphere smaller than the body stops mere grazing contact
        // from counting as a hit.
        bb->setCcdMotionThreshold(smallest * 0.5f);
        bb->setCcdSweptSphereRadius(smallest * 0.8f);
    }
    b.record.layer = o.Layer();
    // The flag has to be set before addRigidBody, which otherwise gives the body the world's
    // gravity. The body's own gravity is then set to zero once it is in.
    if (!rb.UseGravity()) bb->setFlags(bb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world.addRigidBody(bb, FilterGroup(b.record.layer), FilterMask(b.record.layer));
    if (!rb.UseGravity()) bb->setGravity(btVector3(0, 0, 0));
    if (!rb.IsKinematic()) {
        bb->setLinearVelocity(lin);
        bb->setAngularVelocity(ang);
    }
    b.record.inWorld = true;
    b.record.dirty = false;
    // The signature matches the pose just built, so the next SyncBody does not take it for a move
    // by hand.
    b.record.signature = ChainSignature(o);
    b.lastPosition = t.Position();
    b.preVelocity = FromBt(bb->getLinearVelocity());
}

// Builds the Bullet object for a collider with a record of its own: a rigid body of mass 0 for a
// static solid, a plain collision object for a trigger. The object leaves the world before it is
// freed.
void WorldImpl::BuildStandalone(ColliderState& c) {
    Record& r = *c.standalone;
    RemoveFromBullet(r);
    r.object.reset();
    if (c.shapeDirty || !c.shape) RebuildShape(c);
    btTransform pose;
    UpdateGeometry(c, nullptr, &pose);
    const SceneObject& o = c.collider->GetObject();
    const PhysicsMaterial& mat = c.collider->Material();
    r.layer = o.Layer();
    if (r.kind == RecordKind::Static) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
        // There is no motion state to supply the pose, so it is given here.
        info.m_startWorldTransform = pose;
        info.m_friction = mat.friction;
        info.m_restitution = mat.bounciness;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&r);
        world.addRigidBody(body.get(), FilterGroup(r.layer), FilterMask(r.layer));
        r.object = std::move(body);
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c.shape.get());
        obj->setWorldTransform(pose);
        obj->setUserPointer(&r);
        // The trigger reports contacts but pushes nothing. One that hangs from a body moves along
        // with it and so is kinematic, not static.
        obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               (r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        obj->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(obj.get(), FilterGroup(r.layer), FilterMask(r.layer));
        r.object = std::move(obj);
    }
    r.inWorld = true;
    r.dirty = false;
    r.signature = ChainSignature(o);
}

// Carries out the changes collected since the last call, and returns at once when there are none.
// The order matters: shapes first, then the bodies and standalone objects that point to them, and
// joints last, because they need finished bodies.
void WorldImpl::Flush() {
    if (!dirty) return;
    dirty = false;
    // A rebuilt shape is a new object, so its owner is marked dirty and replaced in this same
    // call.
    for (auto& c : colliders)
        if (c->shapeDirty) {
            RebuildShape(*c);
            if (c->standalone) c->standalone->dirty = true;
            else if (c->body) c->body->record.dirty = true;
        }
    // A joint's constraint must not outlive the btRigidBody it holds: out before the rebuild.
    for (auto& b : bodies)
        if (b->record.dirty) DetachJoints(*b, false);
    for (auto& b : bodies)
        if (b->record.dirty) BuildBody(*b);
    for (auto& c : colliders)
        if (c->standalone && c->standalone->dirty) BuildStandalone(*c);
    BuildJoints();
    // Depth is the number of ancestors, and sorting by it puts parents before their children.
    // SyncOut needs this, as writing a parent after its child would drag the child off the pose
    // just written. Bodies of equal depth stay in order of registration.
    if (orderDirty) {
        writeOrder.clear();
        for (auto& b : bodies) {
            b->depth = 0;
            for (const SceneObject* p = b->rigidbody->GetObject().Parent(); p; p = p->Parent()) ++b->depth;
            writeOrder.push_back(b.get());
        }
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
        orderDirty = false;
    }
}

// --- stepping -------------------------------------------------------------------------------

void WorldImpl::SyncBody(BodyState& b, float dt, bool stepping) {
    // Pushes changes made to the transforms since the last sync into Bullet. `stepping` is true
    // just before a simulation step and false when called from Prepare. A body not yet built has
    // nothing to bring up to date.
    btRigidBody* body = b.Body();
    if (!body) return;
    const SceneObject& o = b.rigidbody->GetObject();
    if (o.Layer() != b.record.layer) {
        // New filter: take the body out and put it back in (its pairs are found again).
        b.record.layer = o.Layer();
        RemoveFromBullet(b.record);
        world.addRigidBody(body, FilterGroup(b.record.layer), FilterMask(b.record.layer));
        b.record.inWorld = true;
        if (!b.rigidbody->IsKinematic()) body->activate(true);
    }
    const std::uint64_t sig = ChainSignature(o);
    // SyncOut stores a new signature after its own writes, so a difference here comes from outside
    // the simulation.
    const bool moved = sig != b.record.signature;
    bool rescaled = false;
    bool reshaped = false;  // a compound child's pose or scale was set
    if (moved) {
        const Transform& t = o.GetTransform();
        const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
        // Bullet reads a kinematic body's pose from the motion state during the step; a dynamic
        // body also needs its world transform set directly.
        b.motion->setWorldTransform(pose);
        if (!b.rigidbody->IsKinematic()) {
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            // setWorldTransform leaves the world inertia of the old rotation in place: a ball
            // put back at its start would turn by what its last roll left in it.
            body->updateInertiaTensor();
        }
        b.record.signature = sig;
    }
    if (b.directShape) {
        // The collider sits on the body's own object, so the body's signature covers its changes
        // as well.
        if (moved) rescaled = UpdateGeometry(*b.solids[0], &b, nullptr);
    } else if (b.compound) {
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderState& c = *b.solids[i];
            const std::uint64_t rs = ChainSignature(c.collider->GetObject(), &o);
            // When the body's chain has changed, its scale may have too, and the child's signature
            // doesn't show that because it stops below the body. All children are therefore redone
            // in that case.
            if (!moved && rs == c.relSignature) continue;
            c.relSignature = rs;
            btTransform rel;
            rescaled = UpdateGeometry(c, &b, &rel) || rescaled;
            // Passing false puts off the compound's bounds until the last child is done.
            b.compound->updateChildTransform(static_cast<int>(i), rel, false);
            reshaped = true;
        }
        // A child moved within the body changes the body's bounds as much as a move of the body.
        if (reshaped) b.compound->recalculateLocalAabb();
    }
    if (rescaled) {
        ApplyMassProps(b);
        // Contact points are kept in the shape's own space: stale ones would hold the body where
        // the old size touched. Drop them; the pairs stay and are found again.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
    }
    if (moved || rescaled || reshaped) world.MovedByHand(*body);

    if (!stepping) {
        // A move seen outside a step has already used up the signature difference, so it is noted
        // here for the next step to work out the kinematic velocity.
        b.movedSinceStep = b.movedSinceStep || moved;
        return;
    }
    if (b.rigidbody->IsKinematic()) {
        // Unmoved since the last step, it stands where it stood (and its transform chain is not
        // walked again for that).
        if (moved || b.movedSinceStep) {
            const Vector3 p = o.GetTransform().Position();
            // Bullet is given only the pose, so the velocity comes from the distance covered: 0.1
            // m in a step of 0.02 s is 5 m/s.
            b.preVelocity = (p - b.lastPosition) / dt;
            b.lastPosition = p;
        } else {
            b.preVelocity = Vector3(0);
        }
        b.movedSinceStep = false;
    } else {
        // The velocity is taken before the solver changes it, because an enter event is to report
        // the speed of the impact and not what is left after it.
        b.preVelocity = FromBt(body->getLinearVelocity());
    }
}

// The counterpart of SyncBody for colliders with a record of their own. A new layer means taking
// the object out and adding it again, since Bullet fixes the filter when an object is added.
void WorldImpl::SyncStandalone(ColliderState& c) {
    Record& r = *c.standalone;
    if (!r.object) return;
    const SceneObject& o = c.collider->GetObject();
    if (o.Layer() != r.layer) {
        r.layer = o.Layer();
        RemoveFromBullet(r);
        if (auto* body = btRigidBody::upcast(r.object.get()))
            world.addRigidBody(body, FilterGroup(r.layer), FilterMask(r.layer));
        else
            world.addCollisionObject(r.object.get(), FilterGroup(r.layer), FilterMask(r.layer));
        r.inWorld = true;
    }
    const std::uint64_t sig = ChainSignature(o);
    if (sig == r.signature) return;
    r.signature = sig;
    btTransform pose;
    // After a change of size the stored contact points belong to the old shape, so they are
    // dropped.
    if (UpdateGeometry(c, nullptr, &pose))
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(), &dispatcher);
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    world.MovedByHand(*r.object);
}

void WorldImpl::SyncIn(float dt) {
    for (auto& b : bodies) SyncBody(*b, dt, true);
    for (auto& c : colliders)
        if (c->standalone) SyncStandalone(*c);
}

// Writes the poses of active dynamic bodies to their transforms and keeps their sleep timers.
// Kinematic bodies are skipped because their transform leads, and sleeping ones because their pose
// has not changed.
void WorldImpl::SyncOut(float dt) {
    // The world-to-local frame of the parent the last body had, kept for the next bodies of the
    // same parent (a level's pieces share one root): the very numbers Transform::SetPosition
    // and SetRotation would work out again for each. Dropped after writing a body that has
    // children, which may be that parent or above it.
    const Transform* frameOf = nullptr;
    Matrix4 worldToParent(1.0f);
    Quaternion parentInverse{1, 0, 0, 0};
    for (BodyState* b : writeOrder) {
        btRigidBody* body = b->Body();
        if (!body || b->rigidbody->IsKinematic() || !body->isActive()) continue;
        const btTransform& pose = body->getWorldTransform();
        Transform& t = b->rigidbody->GetTransform();
        const Vector3 p = FromBt(pose.getOrigin());
        const Quaternion q = FromBt(pose.getRotation());
        // Nothing is written in this case, so the transform keeps its last pose and can serve as
        // the source for the reset.
        if (!math::IsFinite(p) || !math::IsFinite(q)) {
            owner.GetLog().Error("Physics: body '{}' left the simulation with a non-finite pose; reset to its transform",
                                 b->rigidbody->GetObject().Path());
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            b->record.signature = 0;  // pushed back in from the transform at the next step
            continue;
        }
        if (const Transform* parent = t.Parent()) {
            if (parent != frameOf) {
                frameOf = parent;
                worldToParent = parent->WorldToLocalMatrix();
                parentInverse = glm::inverse(parent->Rotation());
            }
            t.SetLocalPosition(Vector3(worldToParent * Vector4(p, 1.0f)));
            t.SetLocalRotation(parentInverse * q);
        } else {
            t.SetPosition(p);
            t.SetRotation(q);
        }
        if (b->rigidbody->GetObject().ChildCount() > 0) frameOf = nullptr;
        // Recorded after the write, so the next SyncBody doesn't take this change for a move by
        // hand.
        b->record.signature = ChainSignature(b->rigidbody->GetObject());
        b->lastPosition = p;

        // Sleep: the mass-normalised kinetic energy E = (v.v + w.(I/m)w) / 2 must stay below the
        // threshold for kSleepDelay seconds; Bullet then lets the body's island sleep when every
        // body of the island agrees.
        const btVector3 v = body->getLinearVelocity();
        const btVector3 wl = body->getAngularVelocity() * pose.getBasis();  // body space
        const btVector3 invI = body->getInvInertiaDiagLocal();
        const btScalar m = b->rigidbody->Mass();
        btScalar rot = 0;
        // invI is 1 / I, so each term is I * w * w / m: with I = 0.4, m = 2 and w = 1, 1 / (2.5 *
        // 2) = 0.2. An axis with inverse inertia 0 cannot turn and would divide by zero.
        for (int i = 0; i < 3; ++i)
            if (invI[i] > 0) rot += wl[i] * wl[i] / (invI[i] * m);
        const btScalar energy = 0.5f * (v.length2() + rot);
        if (energy < b->rigidbody->SleepThreshold())
            b->belowSleepTime += dt;
        else
            b->belowSleepTime = 0;
        // Bullet counts this timer up itself, as BuildBody set its thresholds out of reach, so it
        // is overwritten after each step. Zero keeps the body awake; gDeactivationTime lets the
        // next increment pass Bullet's limit.
        body->setDeactivationTime(b->belowSleepTime >= kSleepDelay ? gDeactivationTime : 0);
    }
}

// Only a body's record has several colliders to choose from. An index of -1, which a shape without
// children gives, or one outside the list falls back to the first solid. Null means there is no
// collider to name.
Collider* WorldImpl::ColliderOf(const Record& r, int childIndex) const {
    if (r.kind != RecordKind::Body) return r.collider ? r.collider->collider : nullptr;
    const auto& solids = r.body->solids;
    if (solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) childIndex = 0;
    return solids[static_cast<std::size_t>(childIndex)]->collider;
}

// For a trigger under a body, the side names the trigger's collider together with that body.
PairSide WorldImpl::SideOf(const Record& r, int childIndex) const {
    PairSide s;
    s.record = r.id;
    s.collider = ColliderOf(r, childIndex);
    if (r.body) s.body = r.body->rigidbody;
    return s;
}

namespace {

bool KeyBelow(const TouchingPair& t, std::uint64_t key) { return t.key < key; }

// The list must be sorted by key, because this is a binary search.
bool Touching(const std::vector<TouchingPair>& sorted, std::uint64_t key) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, KeyBelow);
    return it != sorted.end() && it->key == key;
}

}  // namespace

// Compares the pairs touching now with those of the last step. A pair only in the new list gives
// an enter, one only in the old list an exit, and one in both gives a stay if a trigger is
// involved. The events are only queued here.
void WorldImpl::CollectContacts() {
    // The pairs touching now, sorted by key like `touching`. The manifolds come sorted by their
    // records' ids, so a pair's manifolds are neighbours and a new pair goes at the end; any
    // other order would still land each in its place.
    std::vector<TouchingPair>& now = touchingNow;
    now.clear();
    // In the world's order (by the records' ids), so new pairs are entered, and a pair's
    // contacts listed, the same way whatever else is in the world.
    world.ManifoldsInOrder(manifoldScratch);
    for (btPersistentManifold* m : manifoldScratch) {
        const Record* r0 = RecordOf(m->getBody0());
        const Record* r1 = RecordOf(m->getBody1());
        if (!r0 || !r1 || r0 == r1) continue;
        // Side a is the record with the smaller id, whichever body Bullet lists first. With body 0
        // as id 9 and body 1 as id 4 the sides are swapped, and so are child indices and normals
        // below.
        const bool swap = r0->id > r1->id;
        const Record& a = swap ? *r1 : *r0;
        const Record& b = swap ? *r0 : *r1;
        const std::uint64_t key = Key(a.id, b.id);
        const btManifoldPoint& first = m->getContactPoint(0);
        TouchingPair* entry = nullptr;
        // One pair can have several manifolds, for instance one per child of a compound; they
        // share a single entry and a single event.
        if (!now.empty() && now.back().key == key) {
            entry = &now.back();
        } else {
            auto at = now.empty() || now.back().key < key ? now.end() : std::lower_bound(now.begin(), now.end(), key, KeyBelow);
            if (at != now.end() && at->key == key) {
                entry = &*at;
            } else {
                entry = &*now.insert(at, TouchingPair{});
                entry->key = key;
                entry->pair.a = SideOf(a, swap ? first.m_index1 : first.m_index0);
                entry->pair.b = SideOf(b, swap ? first.m_index0 : first.m_index1);
                entry->pair.trigger = a.kind == RecordKind::Trigger || b.kind == RecordKind::Trigger;
                if (!Touching(touching, key)) {
                    ContactEvent e;
                    e.type = EventType::Enter;
                    e.pair = entry->pair;
                    // Only a body's own record has a velocity; triggers and static colliders count
                    // as standing still.
                    e.velocityA = a.kind == RecordKind::Body ? a.body->preVelocity : Vector3(0);
                    e.velocityB = b.kind == RecordKind::Body ? b.body->preVelocity : Vector3(0);
                    // An index is kept instead of a pointer because `events` may move its storage
                    // as it grows.
                    entry->enterEvent = events.size();
                    events.push_back(std::move(e));
                }
            }
        }
        // Contact points are gathered only for solid pairs that begin to touch in this step, since
        // no other event passes them on.
        if (entry->enterEvent != TouchingPair::kNoEvent && !entry->pair.trigger) {
            auto& contacts = events[entry->enterEvent].contacts;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                RawContact c;
                // The point reported lies halfway between the two surfaces; the separation below
                // is negative when they overlap.
                c.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                // m_normalWorldOnB points from body 1 towards body 0.
                c.normal = FromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
                c.separation = p.getDistance();
                c.colliderA = ColliderOf(a, swap ? p.m_index1 : p.m_index0);
                c.colliderB = ColliderOf(b, swap ? p.m_index0 : p.m_index1);
                contacts.push_back(std::move(c));
            }
        }
    }
    for (const TouchingPair& t : now)
        if (t.pair.trigger && Touching(touching, t.key)) {
            ContactEvent e;
            e.type = EventType::Stay;
            e.pair = t.pair;
            events.push_back(std::move(e));
        }
    for (const TouchingPair& t : touching)
        if (!Touching(now, t.key)) {
            ContactEvent e;
            e.type = EventType::Exit;
            e.pair = t.pair;
            events.push_back(std::move(e));
        }
    // The indices refer to the present event list, which DispatchContacts takes away, so they must
    // not be carried into the next step.
    for (TouchingPair& t : now) t.enterEvent = TouchingPair::kNoEvent;
    // After the swap the old list serves as next step's scratch space, which saves allocating it
    // again.
    std::swap(touching, now);
}

}  // namespace physics_detail

// --- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Log& log) : _log(log), _impl(std::make_unique<WorldImpl>(*this)) {}

// Defined here because unique_ptr needs the complete WorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const { return FromBt(_impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!math::IsFinite(g)) {
        _log.Error("Physics: gravity must be finite; kept ({}, {}, {})", Gravity().x, Gravity().y, Gravity().z);
        return;
    }
    _impl->world.setGravity(ToBt(g));
    // Bullet's setGravity passes the new value on to active bodies only. Sleeping ones get it here
    // and are woken, so that a body at rest responds to the change.
    for (auto& b : _impl->bodies)
        if (btRigidBody* body = b->Body(); body && b->rigidbody->UseGravity() && !b->rigidbody->IsKinematic()) {
            body->setGravity(ToBt(g));
            body->activate(true);
        }
}

// Works on both directions, since PairFilter wants each side to accept the other. Layers outside
// the range are logged and change nothing.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        _log.Error("Physics: layers {} and {} must both be 0..31", a, b);
        return;
    }
    auto& m = _impl->matrix;
    if (ignore) {
        // Ignoring layers 3 and 5 clears bit 5 of m[3] and bit 3 of m[5].
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Everything in the world gets its new filter.
    for (auto& body : _impl->bodies) body->record.dirty = true;
    for (auto& c : _impl->colliders)
        if (c->standalone) c->standalone->dirty = true;
    _impl->dirty = true;
}

// A layer out of range counts as not ignored, while CollisionMask gives 0 for it.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (_impl->matrix[a] & (1u << b)) == 0;
}

unsigned PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? _impl->matrix[layer] : 0;
}

// Advances the world by one step. Pending changes are built before the transforms are pushed in,
// and poses are written back before contacts are collected. Callbacks don't run from here but from
// DispatchContacts.
void PhysicsWorld::Step(float dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative values.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    WorldImpl& w = *_impl;
    // Bullet's damping depends on the step length, so a new dt means working it out again for each
    // body that is already built.
    if (dt != w.lastDt) {
        w.lastDt = dt;
        for (auto& b : w.bodies)
            if (btRigidBody* body = b->Body())
                body->setDamping(BulletDamping(b->rigidbody->Drag(), dt), BulletDamping(b->rigidbody->AngularDrag(), dt));
    }
    w.Flush();
    w.BuildJoints();  // joints waiting for a body, or whose connected body changed
    w.SyncIn(dt);
    // Asks for at most one substep, exactly as long as dt, so Bullet doesn't divide the time by
    // its own default step.
    w.world.stepSimulation(dt, 1, dt);
    ++w.steps;
    w.SyncOut(dt);
    w.CollectContacts();
}

namespace {

// The hook to every active component the object has when the call begins (a handler may add or
// remove components). The list is kept on the stack for the usual handful of components.
template <typename F>
void CallOn(Scene& scene, SceneObject& o, const char* hook, const F& fn) {
    constexpr std::size_t kOnStack = 8;
    const auto& components = o.Components();
    std::array<ObjectRef<Component>, kOnStack> onStack;
    std::vector<ObjectRef<Component>> onHeap;
    std::span<ObjectRef<Component>> targets;
    if (components.size() <= kOnStack) {
        for (std::size_t i = 0; i < components.size(); ++i) onStack[i] = components[i].get();
        targets = std::span(onStack.data(), components.size());
    } else {
        onHeap.reserve(components.size());
        for (const auto& c : components) onHeap.emplace_back(c.get());
        targets = onHeap;
    }
    // The reference and the active state are checked right before each call, so a component
    // removed or disabled by an earlier handler is skipped. One added meanwhile is not in the list
    // and has to wait for the next event.
    for (auto& ref : targets)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) scene.Call(*c, hook, fn);
}

// Tells one side of an event about the other. If either collider is gone by now, the event is
// dropped for this side.
void Deliver(Scene& scene, const ContactEvent& e, bool toA) {
    const PairSide& self = toA ? e.pair.a : e.pair.b;
    const PairSide& other = toA ? e.pair.b : e.pair.a;
    Collider* selfCol = self.collider.Get();
    Collider* otherCol = other.collider.Get();
    if (!selfCol || !otherCol) return;
    SceneObject* objects[2] = {&selfCol->GetObject(), nullptr};
    // The hooks run on the collider's object and also on its body's object when that is a
    // different one; otherwise the second place stays null so nobody is called twice.
    if (Rigidbody* body = self.body.Get(); body && &body->GetObject() != objects[0]) objects[1] = &body->GetObject();

    if (e.pair.trigger) {
        const char* hook = e.type == EventType::Enter ? "OnTriggerEnter" : e.type == EventType::Stay ? "OnTriggerStay" : "OnTriggerExit";
        for (SceneObject* o : objects) {
            if (!o) continue;
            CallOn(scene, *o, hook, [&](Component& c) {
                if (e.type == EventType::Enter) c.OnTriggerEnter(*otherCol);
                else if (e.type == EventType::Stay) c.OnTriggerStay(*otherCol);
                else c.OnTriggerExit(*otherCol);
            });
        }
        return;
    }
    Collision col;
    col.collider = otherCol;
    col.rigidbody = other.body.Get();
    col.object = &otherCol->GetObject();
    Vector3 vSelf = toA ? e.velocityA : e.velocityB, vOther = toA ? e.velocityB : e.velocityA;
    if (e.type == EventType::Exit) {
        // Exits carry no contacts; the relative velocity is the current one.
        vSelf = self.body.Get() ? self.body->Velocity() : Vector3(0);
        vOther = other.body.Get() ? other.body->Velocity() : Vector3(0);
    }
    // Velocity of the other as seen from the receiver: standing still and hit by something falling
    // at (0, -5, 0), it gets (0, -5, 0).
    col.relativeVelocity = vOther - vSelf;
    col.contacts.reserve(e.contacts.size());
    for (const RawContact& rc : e.contacts) {
        ContactPoint p;
        p.point = rc.point;
        // The stored normal points from b towards a, so it is turned round for side b. Either
        // receiver thus sees a normal pointing towards itself.
        p.normal = toA ? rc.normal : -rc.normal;
        p.separation = rc.separation;
        p.thisCollider = (toA ? rc.colliderA : rc.colliderB).Get();
        p.otherCollider = (toA ? rc.colliderB : rc.colliderA).Get();
        col.contacts.push_back(p);
    }
    const bool enter = e.type == EventType::Enter;
    for (SceneObject* o : objects) {
        if (!o) continue;
        CallOn(scene, *o, enter ? "OnCollisionEnter" : "OnCollisionExit", [&](Component& c) {
            if (enter) c.OnCollisionEnter(col);
            else c.OnCollisionExit(col);
        });
    }
}

}  // namespace

void PhysicsWorld::DispatchContacts(Scene& scene) {
    // Callbacks may add, remove or move bodies: work on this step's list only.
    std::vector<ContactEvent> events = std::move(_impl->events);
    // Events raised by the callbacks themselves, such as exits from a removed collider, collect in
    // this emptied list and go out with the next call.
    _impl->events.clear();
    // Enters go out before stays and stays before exits, across all pairs; within one type the
    // order is that of queueing, with side a first.
    for (const EventType type : {EventType::Enter, EventType::Stay, EventType::Exit})
        for (const ContactEvent& e : events) {
            if (e.type != type) continue;
            if (e.toA) Deliver(scene, e, true);
            if (e.toB) Deliver(scene, e, false);
        }
}

// --- queries ----------------------------------------------------------------------------------

namespace {

// Replaces Bullet's group and mask test in queries, so the layer collision matrix has no say
// there; only the caller's mask and the trigger flag count. A mask of 1 << 3 accepts layer 3
// alone.
struct QueryFilter {
    unsigned mask;
    bool hitTriggers;
    bool Accept(const btBroadphaseProxy* proxy) const {
        const Record* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!r) return false;
        if (!(mask & (1u << (r->layer & 31)))) return false;
        return hitTriggers || r->kind != RecordKind::Trigger;
    }
};

// For a child of a compound Bullet leaves m_shapePart at -1 and puts the child's index in
// m_triangleIndex. The -1 for missing info makes ColliderOf take the first solid.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return -1;
    return info->m_shapePart == -1 ? info->m_triangleIndex : info->m_shapePart;
}

// The nearest hit of a cast and, of hits at the very same distance on different objects, the
// one on the object with the smallest id. Bullet keeps the first nearest hit it meets, and it
// meets objects in the order of its broadphase tree, whose shape follows everything that is or
// was in the world: an aim along a row of blocks whose faces line up ended on one block in one
// world and on its neighbour in another. (Of one compound body's children, the first one met
// stays: that order is the body's own.)
class NearestHit {
public:
    // Whether a hit at fraction `f` on `object` beats the one kept.
    bool Beats(btScalar f, const btCollisionObject* object, const btCollisionObject* kept) const {
        if (!kept) return true;
        // If id 8 is kept at fraction 0.5 and id 3 arrives at 0.5, id 3 replaces it; in the
        // opposite order id 8 is refused. Either way the answer is id 3.
        return f < _nearest || (f == _nearest && RecordIdOf(*object) < RecordIdOf(*kept));
    }
    // Keeps `f`; answers the fraction the cast must still report hits below: a hair above `f`,
    // so that one at the same distance is reported too.
    btScalar Keep(btScalar f) {
        _nearest = f;
        return std::nextafter(f, btScalar(2));
    }
    btScalar Nearest() const { return _nearest; }

private:
    // Starts at 1, the far end of the cast.
    btScalar _nearest = 1;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // This must be asked before the base class runs, as that overwrites the object kept so
        // far. A refused hit leaves the limit as it was.
        if (!nearest.Beats(r.m_hitFraction, r.m_hitCollisionObject, m_hitCollisionObject)) return m_closestHitFraction;
        child = ChildIndex(r.m_localShapeInfo);
        ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        // The base class has set the limit to the hit's own fraction; this raises it slightly, so
        // that a tie on another object still gets reported.
        m_closestHitFraction = nearest.Keep(r.m_hitFraction);
        return m_closestHitFraction;
    }
    QueryFilter filter;
    NearestHit nearest;
    int child = -1;
};

// The same scheme as SweepCallback for rays; a change to how ties are settled has to be made in
// both.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (!nearest.Beats(r.m_hitFraction, r.m_collisionObject, m_collisionObject)) return m_closestHitFraction;
        child = ChildIndex(r.m_localShapeInfo);
        ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        m_closestHitFraction = nearest.Keep(r.m_hitFraction);
        return m_closestHitFraction;
    }
    QueryFilter filter;
    NearestHit nearest;
    int child = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(QueryFilter f, const btCollisionObject* self) : filter(f), query(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance means the shapes are near each other but do not touch.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side, so the other object and its child index are
        // picked accordingly.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const Record* r = RecordOf(firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject());
        if (r) hits.emplace_back(r, firstIsQuery ? index1 : index0);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* query;
    std::vector<std::pair<const Record*, int>> hits;
};

// Non-finite input is an error and is logged, though an infinite distance is allowed and clamped
// later. A distance of zero or less, or a direction with almost no length, simply hits nothing and
// isn't logged.
bool CastArgsOk(Log& log, const char* what, const Vector3& origin, const Vector3& dir, float maxDistance) {
    if (!math::IsFinite(origin) || !math::IsFinite(dir) || std::isnan(maxDistance)) {
        log.Error("Physics: {} with a non-finite origin, direction or distance ignored", what);
        return false;
    }
    return maxDistance > 0 && glm::length(dir) > 1e-6f;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                                   float maxDistance, unsigned layerMask, bool hitTriggers) {
    if (!CastArgsOk(_log, "SphereCast", origin, direction, maxDistance)) return std::nullopt;
    if (!(radius > 0) || !std::isfinite(radius)) {
        _log.Error("Physics: SphereCast radius must be a finite number > 0, got {}", radius);
        return std::nullopt;
    }
    // Builds pending bodies and colliders so that the cast can hit them. Transforms edited by hand
    // are pushed in by a step or by Prepare, not here.
    _impl->Flush();
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    btSphereShape sphere(radius);
    SweepCallback cb(from, to, {layerMask, hitTriggers});
    _impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return std::nullopt;
    const Record* r = RecordOf(cb.m_hitCollisionObject);
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // Taken from `nearest` because m_closestHitFraction has been raised slightly above the hit. It
    // is how far the sphere's centre travels: fraction 0.25 of a 20 m cast is 5 m.
    hit.distance = cb.nearest.Nearest() * dist;
    hit.collider = _impl->ColliderOf(*r, cb.child);
    hit.rigidbody = r->body ? r->body->rigidbody : nullptr;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                unsigned layerMask, bool hitTriggers) {
    if (!CastArgsOk(_log, "Raycast", origin, direction, maxDistance)) return std::nullopt;
    _impl->Flush();
    // An infinite distance becomes 10000 here, since the end point below has to be finite.
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(from, to, {layerMask, hitTriggers});
    _impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const Record* r = RecordOf(cb.m_collisionObject);
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.nearest.Nearest() * dist;
    hit.collider = _impl->ColliderOf(*r, cb.child);
    hit.rigidbody = r->body ? r->body->rigidbody : nullptr;
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, unsigned layerMask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    if (!math::IsFinite(centre) || !(radius > 0) || !std::isfinite(radius)) {
        _log.Error("Physics: OverlapSphere needs a finite centre and a finite radius > 0");
        return out;
    }
    _impl->Flush();
    btSphereShape sphere(radius);
    // The probe is never added to the world and has no record, so it cannot turn up among the
    // results.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb({layerMask, hitTriggers}, &probe);
    _impl->world.contactTest(&probe, cb);
    for (const auto& [r, index] : cb.hits) {
        Collider* c = _impl->ColliderOf(*r, index);
        // Several contact points may lie on one collider, so it is entered only once. An empty
        // result means nothing overlaps or the arguments were refused.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

// --- counters -----------------------------------------------------------------------------------

std::size_t PhysicsWorld::BodyCount() const { return _impl->bodies.size(); }
std::size_t PhysicsWorld::ColliderCount() const { return _impl->colliders.size(); }
// Flushes first so that pending additions and rebuilds are counted. A body counts once however
// many solids it has, and each collider with its own record adds one.
std::size_t PhysicsWorld::ObjectCount() const {
    _impl->Flush();
    return static_cast<std::size_t>(_impl->world.getNumCollisionObjects());
}
std::uint64_t PhysicsWorld::StepCount() const { return _impl->steps; }

// --- internal -------------------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb._state) return;
    WorldImpl& w = *_impl;
    auto state = std::make_unique<BodyState>();
    BodyState* b = state.get();
    b->rigidbody = &rb;
    b->record.id = w.nextId++;
    b->record.kind = RecordKind::Body;
    b->record.body = b;
    // Must be set before the search below, because NearestBody passes over bodies without a
    // _state.
    rb._state = b;
    w.bodies.push_back(std::move(state));
    w.dirty = w.orderDirty = true;
    // Colliders below that now belong to this body rather than to an ancestor or to nothing.
    for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>())
        if (c->_state && w.NearestBody(c->GetObject(), nullptr) == b) w.Reattach(*c->_state, b);
}

// The order matters: velocities are saved while the Bullet body still exists, joints let go of it,
// then its record is dropped. The colliders then move to the next body up, or become standalone.
void PhysicsWorld::Remove(Rigidbody& rb) {
    WorldImpl& w = *_impl;
    BodyState* b = rb._state;
    if (!b) return;
    // Keep what the body was doing, for when it comes back.
    if (btRigidBody* body = b->Body()) {
        rb._velocity = FromBt(body->getLinearVelocity());
        rb._angularVelocity = FromBt(body->getAngularVelocity());
    }
    w.DetachJoints(*b, true);
    w.DropRecord(b->record);
    rb._state = nullptr;
    // Copies, because Reattach erases from the body's own lists while these loops run.
    const auto solids = b->solids;
    const auto triggers = b->triggers;
    for (ColliderState* c : solids) w.Reattach(*c, w.NearestBody(c->collider->GetObject(), &rb));
    for (ColliderState* c : triggers) w.Reattach(*c, w.NearestBody(c->collider->GetObject(), &rb));
    // writeOrder holds plain pointers, so the entry goes before the body state is freed.
    std::erase(w.writeOrder, b);
    std::erase_if(w.bodies, [b](const std::unique_ptr<BodyState>& s) { return s.get() == b; });
    w.dirty = w.orderDirty = true;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider._state) return;
    WorldImpl& w = *_impl;
    auto state = std::make_unique<ColliderState>();
    state->collider = &collider;
    collider._state = state.get();
    w.colliders.push_back(std::move(state));
    // Finds the owning body, if there is one, and enters the collider there; its shape is made at
    // the next Flush.
    w.Attach(*collider._state);
    w.dirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    WorldImpl& w = *_impl;
    ColliderState* c = collider._state;
    if (!c) return;
    if (c->body) {
        // A solid has no record of its own, so its body has to be rebuilt without it. A trigger or
        // static collider is taken out through its own record below.
        const bool solid = !c->standalone;
        std::erase(solid ? c->body->solids : c->body->triggers, c);
        if (solid) c->body->record.dirty = true;
    }
    if (c->standalone) w.DropRecord(*c->standalone);
    collider._state = nullptr;
    std::erase_if(w.colliders, [c](const std::unique_ptr<ColliderState>& s) { return s.get() == c; });
    w.dirty = true;
}

// Only leaves a mark, so several edits between two flushes cost one rebuild.
void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (!collider._state) return;
    collider._state->shapeDirty = true;
    _impl->dirty = true;
}

void PhysicsWorld::TriggerChanged(Collider& collider) {
    if (!collider._state) return;
    // The owner stays the same; Reattach compares the collider's present place with its trigger
    // flag and moves it if they disagree.
    _impl->Reattach(*collider._state, collider._state->body);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (!rb._state) return;
    rb._state->record.dirty = true;
    _impl->dirty = true;
}

// Makes sure the Bullet body exists and has the transform's current pose, without waiting for a
// step. Passing false keeps preVelocity untouched and remembers the move for the next step.
void PhysicsWorld::Prepare(Rigidbody& rb) {
    _impl->Flush();
    if (BodyState* b = rb._state) _impl->SyncBody(*b, _impl->lastDt, false);
}

}  // namespace engine
