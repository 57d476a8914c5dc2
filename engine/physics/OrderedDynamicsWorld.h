#pragma once
// OrderedDynamicsWorld: Bullet's discrete dynamics world in an order of its own, so that what
// happens among a group of bodies does not depend on what else is, or was, in the world.
// Private to engine/physics (it includes Bullet).
//
// Plain Bullet takes four things from the world's history: it solves contacts in the order
// its dispatcher keeps manifolds (the order pairs were found, shuffled by every removal) after
// an unstable sort by island number (a number from the bodies' places in the world's object
// list); it integrates bodies in the order they were added (shuffled by removals too), and a
// continuous-collision sweep sees the bodies moved before it; it orders the two bodies of a
// pair by a counter of broadphase entries; and its broadphase drops a pair whose boxes parted
// only when a round robin over all pairs comes to it, while islands (which sleep and wake as
// one) are built from the pairs. So a level played after another one, with that one's pieces,
// a pooled pickup or a rebuilt ball around, did not play like the same level in a fresh world,
// though nothing it holds touched them. Here, instead:
// - every object enters the broadphase under the id its owner gives it (`IdOf`: unique among
//   the objects in the world, larger for later objects), and a pair's first body is the one
//   with the smaller id;
// - bodies are integrated in id order;
// - the broadphase checks every pair every step, so a pair lasts as long as its boxes overlap;
// - a fast body's predictive contact goes to the nearest thing in its way and, of things at the
//   same distance, to the one with the smallest id (not the first the broadphase tree yields);
// - the contacts and joints of every awake island are solved in one group: manifolds sorted
//   by their bodies' ids (then predictive before touching, the body that swept first, and the
//   child shapes that touch), joints in the order they were added.
// Which manifolds are solved, and how islands sleep and wake, is Bullet's rule: not both
// sides asleep, both sides respond to contacts, the island has an awake body.
//
// One group instead of Bullet's batches of islands gives every island the very numbers it
// would get alone: the impulses of one island never touch another island's bodies (the static
// and kinematic sides they may share have no inverse mass and take none), and the solver's
// early stop on a zero residual only skips iterations that would change nothing.
//
// What stands still costs nothing per step. Bullet, told to refresh every object's bounds each
// step (its default), also re-predicts every sleeping body's pose and re-reads every kinematic
// body's motion state: with a level's worth of sleeping pieces that was most of a quiet step.
// Here an object is "settled" once doing that again would give the very same numbers (a body
// asleep with no velocity, a static object, a kinematic body whose motion state has not moved
// for two steps), and a settled object is skipped. Skipping must not change what the step
// computes, so the broadphase keeps its shape too: Bullet's tree moves an object it was not
// told about for two steps into its "fixed" set, with boxes that are no longer padded, which
// changes which pairs exist (islands are built from them) and the order in which casts meet
// objects. Here every object stays in the moving set, as it does when all are refreshed. Only
// the engine moves objects behind Bullet's back: it says so (`MovedByHand`), and the object is
// refreshed, and no longer settled, at once and at the next step.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class OrderedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    // An object's id as it enters the world (> 0).
    using IdOf = std::uint32_t (*)(const btCollisionObject& object);

    OrderedDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, IdOf idOf);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;

    // The engine has set the object's transform, its motion state or its shape (scale, a
    // compound child's pose): its bounds are refreshed now and at the next step, and its pose
    // and velocity worked out again at the next step.
    void MovedByHand(btCollisionObject& object);

    // Every manifold of the dispatcher with contact points, in the solving order above (the
    // first call right after a step takes the list the step sorted).
    void ManifoldsInOrder(std::vector<btPersistentManifold*>& out);
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

    // Nothing: Bullet's interpolated copy of every awake dynamic body's pose into its motion
    // state is for drawing between steps, and nobody reads it here (the engine writes the
    // bodies' own poses back, and sets kinematic bodies' motion states itself).
    void synchronizeMotionStates() override {}

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateAabbs() override;
    void computeOverlappingPairs() override;
    void solveConstraints(btContactSolverInfo& info) override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    void SortManifolds(std::vector<btPersistentManifold*>& manifolds);

    btDbvtBroadphase& _broadphase;
    IdOf _idOf;
    btScalar _settledStep = 0;  // the step settled objects were settled at; another unsettles all
    // Scratch lists of one step, kept to reuse their memory.
    std::vector<char> _awakeIslands;
    std::vector<btCollisionObject*> _bodies;
    std::vector<btPersistentManifold*> _manifolds;
    // The step's manifolds with contact points, sorted; good until the next step or removal.
    std::vector<btPersistentManifold*> _touching;
    bool _touchingValid = false;
    std::vector<btTypedConstraint*> _constraints;
    std::vector<const btPersistentManifold*> _predictive;
    // A manifold with its place in the solving order: (smaller id, larger id, predictive first,
    // first body's id, the child shapes of the smaller and the larger side), two to a word.
    struct Keyed {
        std::array<std::uint64_t, 3> key;
        btPersistentManifold* manifold;
    };
    std::vector<Keyed> _keyed;
};

}  // namespace engine::physics_detail
