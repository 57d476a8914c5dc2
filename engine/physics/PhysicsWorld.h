#pragma once
// PhysicsWorld: the rigid-body simulation of one Engine, on Bullet (no Bullet type is visible
// here: the world keeps its Bullet objects behind a private implementation).
//
// Sections: settings and the layer matrix · the fixed step (called by the frame loop) ·
// queries · counters · internal (called by the components).
//
// One step, as Engine::RunFrame calls it after FixedUpdate:
//   Step(dt)          transforms moved by game code are pushed in (kinematic bodies move,
//                     dynamic ones teleport, scale changes rescale shapes), one Bullet step of
//                     exactly dt, awake dynamic bodies' poses written back into their
//                     Transforms, the touching pairs compared with the step before.
//   DispatchContacts  OnCollisionEnter / OnTriggerEnter, then OnTriggerStay, then the exits,
//                     each to every active component of both objects (and of the body's object
//                     when the collider is on a child).
// See engine/physics/README.md for every convention and formula.

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Log;
class Scene;
class Rigidbody;
class Collider;
class Joint;
namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld {
public:
    static constexpr unsigned kAllLayers = 0xffffffffu;
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Log& log);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- settings and the layer matrix -------------------------------------------------------
    Vector3 Gravity() const;  // m/s², default (0, -9.81, 0)
    void SetGravity(const Vector3& g);
    // Layers `a` and `b` (0..31) stop (or start again) colliding and triggering each other.
    // Every pair collides by default.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Bit mask of the layers that `layer` collides with.
    unsigned CollisionMask(int layer) const;

    // --- the fixed step ----------------------------------------------------------------------
    void Step(float dt);
    void DispatchContacts(Scene& scene);

    // --- queries (triggers count only when `hitTriggers`) -------------------------------------
    // Sweeps a sphere of `radius` from `origin` along `direction` (need not be unit) for up to
    // `maxDistance` metres and answers the first collider it touches. Colliders the sphere
    // already overlaps at `origin` are not reported.
    std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                         float maxDistance, unsigned layerMask = kAllLayers,
                                         bool hitTriggers = true);
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      unsigned layerMask = kAllLayers, bool hitTriggers = true);
    // Every collider touching or inside the sphere, each once, in the world's order.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, unsigned layerMask = kAllLayers,
                                         bool hitTriggers = true);

    // --- counters (leak checks) --------------------------------------------------------------
    std::size_t BodyCount() const;      // Rigidbodies in the world
    std::size_t ColliderCount() const;  // colliders in the world
    std::size_t ObjectCount() const;    // Bullet collision objects (bodies, statics, triggers)
    std::uint64_t StepCount() const;
    std::size_t JointCount() const;     // joint constraints in the world (built and active)

    // --- internal: called by Rigidbody and Collider ------------------------------------------
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void TriggerChanged(Collider& collider);
    void BodyChanged(Rigidbody& body);  // kinematic switch, mass, constraints
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void JointChanged(Joint& joint);    // rebuilt from the current poses before the next step
    // Builds what is pending (new bodies, shape changes) and pushes this body's transform if
    // game code moved it, so reads and forces act on the current state.
    void Prepare(Rigidbody& body);
    physics_detail::WorldImpl& Impl() { return *_impl; }
    Log& GetLog() const { return _log; }

private:
    Log& _log;
    std::unique_ptr<physics_detail::WorldImpl> _impl;
};

// Registers "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "CylinderCollider", "MeshCollider", "HingeJoint", "ConeTwistJoint" and "FixedJoint" with their
// prefab fields.
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
