#pragma once
// Private to engine/physics: the Bullet side of the world. Only .cpp files of this folder
// include it; no public header does, so game code never sees a Bullet type.

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/OrderedDynamicsWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ObjectRef.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct BodyState;
struct ColliderState;
struct JointState;

enum class RecordKind { Body, Static, Trigger };

// One Bullet collision object: a Rigidbody's body, a static collider or a trigger volume.
// Its id is stable for its life and keys the touching pairs.
struct Record {
    std::uint32_t id = 0;
    RecordKind kind = RecordKind::Static;
    BodyState* body = nullptr;          // the body (Body), or the body a trigger belongs to
    ColliderState* collider = nullptr;  // Static and Trigger
    std::unique_ptr<btCollisionObject> object;
    int layer = 0;
    std::uint64_t signature = 0;  // the transform chain as last synchronised
    bool inWorld = false;
    bool dirty = true;            // must be (re)built before the next step or query
};

struct ColliderState {
    Collider* collider = nullptr;
    BodyState* body = nullptr;  // the body it belongs to (as a shape or a trigger); null: static
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<Record> standalone;  // static and trigger colliders
    btVector3 baseHalf{0.5f, 0.5f, 0.5f};  // unscaled half extents, for the margin
    btVector3 scaling{1, 1, 1};
    std::uint64_t relSignature = 0;  // chain from the collider's object up to the body's object
    bool shapeDirty = true;
};

struct BodyState {
    Rigidbody* rigidbody = nullptr;
    Record record;
    std::vector<ColliderState*> solids;    // compound children, in order
    std::vector<ColliderState*> triggers;  // triggers that follow this body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::unique_ptr<btDefaultMotionState> motion;
    bool directShape = false;     // the single solid's shape is the body's shape
    bool restartAtRest = false;   // kinematic -> dynamic: start without velocity
    int depth = 0;                // in the scene tree, for parent-first write-back
    Vector3 preVelocity{0};       // linear velocity at the start of the step
    Vector3 lastPosition{0};
    bool movedSinceStep = false;  // pushed in outside a step (Prepare) since the last step
    float belowSleepTime = 0;     // seconds the energy stayed below the threshold
    btRigidBody* Body() const { return static_cast<btRigidBody*>(record.object.get()); }
};

// A Joint's Bullet side. The frames are the anchor in each body's frame (origin the body's
// centre, axes its rotation), fixed when the joint is first built and kept across rebuilds of
// either body; they are taken again after the joint or a body has left the world.
struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;  // in the world while set
    BodyState* a = nullptr;                       // this object's body, while built
    BodyState* b = nullptr;                       // the connected body, while built
    ObjectRef<Rigidbody> connected;               // what the frames were taken against
    btTransform frameA, frameB;
    bool framesValid = false;
    std::string lastError;                        // logged once until the problem changes
};

// A contact pair, record ids ordered (a < b).
struct PairSide {
    std::uint32_t record = 0;
    ObjectRef<Collider> collider;
    ObjectRef<Rigidbody> body;
};
struct RawContact {
    Vector3 point{0};
    Vector3 normal{0, 1, 0};  // towards side a
    float separation = 0;
    ObjectRef<Collider> colliderA, colliderB;
};
struct PairState {
    PairSide a, b;
    bool trigger = false;
};
// A touching pair under its key (the two records' ids, smaller first), in lists sorted by key.
struct TouchingPair {
    std::uint64_t key = 0;
    PairState pair;
    // While CollectContacts builds the list: this step's enter event of the pair in `events`.
    std::size_t enterEvent = kNoEvent;
    static constexpr std::size_t kNoEvent = static_cast<std::size_t>(-1);
};
enum class EventType { Enter, Stay, Exit };
struct ContactEvent {
    EventType type = EventType::Enter;
    PairState pair;
    std::vector<RawContact> contacts;
    Vector3 velocityA{0}, velocityB{0};
    bool toA = true, toB = true;
};

// Decides which overlapping objects Bullet pairs: the layer matrix both ways, never two parts
// of one body, triggers only with a body on one side, solids only with a dynamic body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The id of the record an object in the world belongs to.
std::uint32_t RecordIdOf(const btCollisionObject& object);

// Bullet's pools of contact manifolds and collision algorithms, in elements. Bullet's own
// default (4096 each) writes 4 MB of free lists per world up front; our busiest levels hold
// under 100 manifolds at once. A world that needs more takes them from the heap, as Bullet
// does past any pool's end: the simulation is the same either way.
inline constexpr int kContactPoolSize = 512;
btDefaultCollisionConstructionInfo CollisionPools();

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Bodies are ordered by their records' ids (see OrderedDynamicsWorld).
    OrderedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config, &RecordIdOf};
    PairFilter filter;

    std::vector<std::unique_ptr<BodyState>> bodies;          // in order of entry
    std::vector<BodyState*> writeOrder;                        // parents before children
    std::vector<std::unique_ptr<ColliderState>> colliders;  // in order of entry
    std::vector<std::unique_ptr<JointState>> joints;        // in order of entry
    bool jointOrderDirty = false;  // a constraint was added: re-add all in joint order
    std::uint32_t nextId = 1;
    std::uint32_t matrix[PhysicsWorld::kLayerCount];
    bool dirty = false;
    bool orderDirty = false;
    std::uint64_t steps = 0;
    float lastDt = 0.02f;

    std::vector<TouchingPair> touching;  // sorted by key
    std::vector<TouchingPair> touchingNow;  // CollectContacts' list of this step, reused
    std::vector<ContactEvent> events;
    std::vector<btPersistentManifold*> manifoldScratch;  // CollectContacts' list, reused

    // Building.
    void Flush();
    void BuildBody(BodyState& b);
    void BuildStandalone(ColliderState& c);
    void RemoveFromBullet(Record& r);
    void DropRecord(Record& r);  // leaves the world: pending exits for the pairs it was in
    void RebuildShape(ColliderState& c);
    void Attach(ColliderState& c);
    void Reattach(ColliderState& c, BodyState* newBody);
    BodyState* NearestBody(const SceneObject& o, const Rigidbody* except) const;
    BodyState* Find(const Rigidbody& rb) const;

    // Joints: constraints are taken out before a body they hold is rebuilt or removed, and
    // built (or rebuilt) after the bodies, in the order the joints entered the world.
    void DetachJoints(const BodyState& b, bool forgetFrames);
    void DestroyConstraint(JointState& j);
    void BuildJoints();
    bool BuildJoint(JointState& j);
    void JointError(JointState& j, const std::string& reason);

    // Stepping.
    void SyncIn(float dt);
    void SyncBody(BodyState& b, float dt, bool stepping);
    void SyncStandalone(ColliderState& c);
    void SyncOut(float dt);
    void CollectContacts();
    bool UpdateGeometry(ColliderState& c, const BodyState* b, btTransform* rel);
    void ApplyMassProps(BodyState& b);

    Collider* ColliderOf(const Record& r, int childIndex) const;
    PairSide SideOf(const Record& r, int childIndex) const;
    int FilterMask(int layer) const { return static_cast<int>(matrix[layer & 31]); }
    static int FilterGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }
};

// The chain of transforms from `o` up to the root (or up to, not including, `stop`): changes
// when any of them is moved, or the object is re-parented.
std::uint64_t ChainSignature(const SceneObject& o, const SceneObject* stop = nullptr);

// Bullet's per-second damping that gives drag `d` as the per-step factor (1 - d * dt).
btScalar BulletDamping(float drag, float dt);

}  // namespace engine::physics_detail
