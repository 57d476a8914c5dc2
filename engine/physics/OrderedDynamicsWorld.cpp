#include "engine/physics/OrderedDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace engine::physics_detail {

namespace {

int Uid(const btCollisionObject* o) { return o->getBroadphaseHandle()->m_uniqueId; }

// What of an object is settled (see the header), kept in its third user index (-1 as Bullet
// makes it: nothing). Any other change of the object comes through MovedByHand or a new entry.
enum Settled : int {
    kBoundsSettled = 1,  // its bounds are what a refresh would give
    kPoseSettled = 2,    // predicting its pose (dynamic) or reading its motion state (kinematic) changes nothing
};
int SettledOf(const btCollisionObject& o) { return std::max(o.getUserIndex3(), 0); }
void SetSettled(btCollisionObject& o, int settled) { o.setUserIndex3(settled); }

// Two ints as one word that orders like the pair (first, then second).
std::uint64_t Pair(int first, int second) {
    const auto bits = [](int v) { return std::uint64_t(static_cast<std::uint32_t>(v) ^ 0x80000000u); };
    return bits(first) << 32 | bits(second);
}

bool IsDynamicBody(const btCollisionObject& o) {
    return o.getInternalType() == btCollisionObject::CO_RIGID_BODY && !o.isStaticOrKinematicObject();
}

// To the bit (a -0 is not a 0 here): a skipped step must be the very step Bullet would run.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

bool AtRest(const btRigidBody& b) {
    const btVector3 zero(0, 0, 0);
    return SameBits(b.getLinearVelocity(), zero) && SameBits(b.getAngularVelocity(), zero);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

// The island a manifold or joint belongs to: that of its side that is a dynamic body.
int IslandOf(const btCollisionObject& a, const btCollisionObject& b) {
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

}  // namespace

OrderedDynamicsWorld::OrderedDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                                           btConstraintSolver* solver, btCollisionConfiguration* config, IdOf idOf)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), _broadphase(*broadphase), _idOf(idOf) {
    // The broadphase checks a share of its pairs per step for boxes that parted (10 %, from
    // where it stopped the step before): which pairs still linger then follows the world's
    // size and history, and a lingering pair still joins two bodies in one island (they sleep
    // and wake together). All of them, every step: a pair lasts exactly as long as its boxes
    // overlap.
    _broadphase.m_cupdates = 100;
}

void OrderedDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    // The broadphase numbers its entries with ++m_gid: start the count so this one gets its id.
    const std::uint32_t id = _idOf(*object);
    assert(id > 0 && id <= 0x7fffffffu);
    _broadphase.m_gid = static_cast<int>(id) - 1;
    SetSettled(*object, 0);
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void OrderedDynamicsWorld::MovedByHand(btCollisionObject& object) {
    _touchingValid = false;  // the engine may drop the object's contact points next
    SetSettled(object, 0);
    updateSingleAabb(&object);
}

void OrderedDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // A new step length changes every prediction and every kinematic velocity.
    if (timeStep != _settledStep) {
        _settledStep = timeStep;
        for (int i = 0; i < m_collisionObjects.size(); ++i) SetSettled(*m_collisionObjects[i], 0);
    }
    // Bullet's loop, without the kinematic bodies whose motion state stood still: their
    // velocities would come out as they are.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        const int settled = SettledOf(*body);
        // Its velocities as the last read left them (the solver writes them back too).
        if ((settled & kPoseSettled) && SameBits(body->getLinearVelocity(), body->getInterpolationLinearVelocity()) &&
            SameBits(body->getAngularVelocity(), body->getInterpolationAngularVelocity()))
            continue;
        const btTransform before = body->getInterpolationWorldTransform();
        body->saveKinematicState(timeStep);
        // Read where the last read left it: the next read, from the same poses, gives the same.
        if (timeStep != 0 && SameTransform(before, body->getWorldTransform())) SetSettled(*body, settled | kPoseSettled);
    }
}

void OrderedDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // Bullet's loop, without the bodies asleep at rest whose prediction is the one they have.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        const bool still = !body->isActive() && AtRest(*body);
        int settled = SettledOf(*body);
        if (still && (settled & kPoseSettled)) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        settled &= ~kBoundsSettled;
        SetSettled(*body, still ? settled | kPoseSettled : settled & ~kPoseSettled);
    }
}

void OrderedDynamicsWorld::updateAabbs() {
    // Bullet's refresh of every object, without those settled: their bounds would come out as
    // they are. An object is settled by a refresh unless it is a dynamic body that is awake.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        const int settled = SettledOf(*o);
        if (settled & kBoundsSettled) continue;
        updateSingleAabb(o);
        if (!IsDynamicBody(*o) || !o->isActive()) SetSettled(*o, settled | kBoundsSettled);
    }
}

void OrderedDynamicsWorld::computeOverlappingPairs() {
    // The broadphase moves an object into its fixed set when its bounds were not set for two
    // steps (it keeps two lists, and takes the older one at each pass). Everything is kept in
    // the first list, the pass takes the second, empty one: every object stays where a refresh
    // of all would keep it.
    _broadphase.m_stageCurrent = 0;
    btCollisionWorld::computeOverlappingPairs();
    _broadphase.m_stageCurrent = 0;
}

void OrderedDynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
    _touchingValid = false;
    // Adding appends and removing moves the last body into the gap: put them back in id order.
    if (const int n = m_nonStaticRigidBodies.size(); n > 1) {
        btRigidBody** first = &m_nonStaticRigidBodies[0];
        const auto byId = [](const btRigidBody* a, const btRigidBody* b) { return Uid(a) < Uid(b); };
        if (!std::is_sorted(first, first + n, byId)) std::sort(first, first + n, byId);
    }
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

namespace {

// A fast body's sweep for its predictive contact: the nearest thing in its way that it collides
// with and answers (Bullet's own rule), and of things at the very same distance the one with
// the smallest id. Bullet keeps the first one its broadphase tree yields, and the tree's shape
// follows everything that is or was in the world: a ball meeting a brick wall square on hit the
// lower brick in one world and the upper one in another.
class NearestInTheWay : public btCollisionWorld::ClosestConvexResultCallback {
public:
    NearestInTheWay(btCollisionObject& me, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
                    btDispatcher& dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), _me(me), _pairs(pairs), _dispatcher(dispatcher),
          _allowedPenetration(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &_me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (_pairs.getOverlapFilterCallback() && !_pairs.needsBroadphaseCollision(proxy, _me.getBroadphaseHandle())) return false;
        return _dispatcher.needsCollision(&_me, other) && _dispatcher.needsResponse(&_me, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
        const btCollisionObject* other = hit.m_hitCollisionObject;
        if (other == &_me || !other->hasContactResponse()) return 1;
        // A hit the body moves away from, or barely into, is no hit.
        if (hit.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -_allowedPenetration) return 1;
        const btScalar f = hit.m_hitFraction;
        if (m_hitCollisionObject && (f > _nearest || (f == _nearest && Uid(other) > Uid(m_hitCollisionObject)))) return 1;
        ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
        _nearest = f;
        // The sweep reports only hits nearer than m_closestHitFraction: a hair above the
        // nearest, so one at the same distance is reported too.
        m_closestHitFraction = std::nextafter(f, btScalar(2));
        return 1;
    }

    btScalar Nearest() const { return _nearest; }

private:
    btCollisionObject& _me;
    btOverlappingPairCache& _pairs;
    btDispatcher& _dispatcher;
    btScalar _allowedPenetration;
    btScalar _nearest = 1;
};

}  // namespace

void OrderedDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Bullet's predictive contacts (a contact ahead of a body that moves more than its CCD
    // threshold in a step, so it cannot pass through what is in its way), with the sweep above.
    releasePredictiveContacts();
    const btDispatcherInfo& dispatch = getDispatchInfo();
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        body->predictIntegratedTransform(timeStep, predicted);
        const btTransform& from = body->getWorldTransform();
        const btScalar squareMotion = (predicted.getOrigin() - from.getOrigin()).length2();
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (!dispatch.m_useContinuous || threshold == 0 || !(threshold < squareMotion)) continue;
        if (!body->getCollisionShape()->isConvex()) continue;

        NearestInTheWay sweep(*body, from.getOrigin(), predicted.getOrigin(), *getBroadphase()->getOverlappingPairCache(),
                              *getDispatcher(), dispatch.m_allowedCcdPenetration);
        sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
        sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
        btSphereShape sphere(body->getCcdSweptSphereRadius());
        btTransform to = predicted;
        to.setBasis(from.getBasis());
        convexSweepTest(&sphere, from, to, sweep);
        if (!sweep.hasHit() || !(sweep.Nearest() < 1)) continue;

        const btCollisionObject* hit = sweep.m_hitCollisionObject;
        const btVector3 travel = (predicted.getOrigin() - from.getOrigin()) * sweep.Nearest();
        const btVector3 pointB = from.getOrigin() + travel;
        btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, hit);
        m_predictiveManifolds.push_back(manifold);
        const btManifoldPoint point(btVector3(0, 0, 0), hit->getWorldTransform().inverse() * pointB, sweep.m_hitNormalWorld,
                                    travel.dot(-sweep.m_hitNormalWorld));
        btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
        added.m_combinedRestitution = 0;
        added.m_combinedFriction = gCalculateCombinedFrictionCallback(body, hit);
        added.m_positionWorldOnA = from.getOrigin();
        added.m_positionWorldOnB = pointB;
    }
}

void OrderedDynamicsWorld::SortManifolds(std::vector<btPersistentManifold*>& manifolds) {
    _predictive.assign(m_predictiveManifolds.size(), nullptr);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) _predictive[static_cast<std::size_t>(i)] = m_predictiveManifolds[i];
    std::sort(_predictive.begin(), _predictive.end());
    // Each manifold's key once (not at every comparison), then a stable sort by it.
    _keyed.clear();
    for (btPersistentManifold* m : manifolds) {
        const int u0 = Uid(m->getBody0()), u1 = Uid(m->getBody1());
        const bool flipped = u1 < u0;
        const bool predictive = std::binary_search(_predictive.begin(), _predictive.end(), m);
        int child0 = -1, child1 = -1;
        if (m->getNumContacts() > 0) {
            child0 = m->getContactPoint(0).m_index0;
            child1 = m->getContactPoint(0).m_index1;
        }
        _keyed.push_back({{Pair(flipped ? u1 : u0, flipped ? u0 : u1), Pair(predictive ? 0 : 1, u0),
                           Pair(flipped ? child1 : child0, flipped ? child0 : child1)},
                          m});
    }
    std::stable_sort(_keyed.begin(), _keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < manifolds.size(); ++i) manifolds[i] = _keyed[i].manifold;
}

void OrderedDynamicsWorld::ManifoldsInOrder(std::vector<btPersistentManifold*>& out) {
    if (_touchingValid) {
        out = _touching;
        _touchingValid = false;  // for the first caller after the step only
        return;
    }
    out.clear();
    btDispatcher* d = getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i)
        if (btPersistentManifold* m = d->getManifoldByIndexInternal(i); m->getNumContacts() > 0) out.push_back(m);
    SortManifolds(out);
}

void OrderedDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    _touchingValid = false;  // its manifolds go with it
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void OrderedDynamicsWorld::removeRigidBody(btRigidBody* body) {
    _touchingValid = false;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void OrderedDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    btDispatcher* d = getDispatcher();
    // Islands sleep and wake as one, and kinematic bodies wake what they touch: Bullet's own
    // rules. (The island manager's own list of manifolds is not used.)
    m_islandManager->buildIslands(d, this);

    // An island is solved when one of its bodies is awake. Island tags number the dynamic
    // bodies (static and kinematic objects have -1).
    const int objects = m_collisionObjects.size();
    _awakeIslands.assign(static_cast<std::size_t>(objects), 0);
    for (int i = 0; i < objects; ++i) {
        const btCollisionObject* o = m_collisionObjects[i];
        if (const int tag = o->getIslandTag(); tag >= 0 && tag < objects && o->isActive())
            _awakeIslands[static_cast<std::size_t>(tag)] = 1;
    }
    const auto awake = [&](int island) { return island >= 0 && island < objects && _awakeIslands[static_cast<std::size_t>(island)]; };

    _bodies.clear();
    for (int i = 0; i < objects; ++i)
        if (btCollisionObject* o = m_collisionObjects[i]; awake(o->getIslandTag())) _bodies.push_back(o);

    // Every touching manifold in order (the contact report after the step takes the same list),
    // then those to solve, in that order: the order a sort of those alone would give.
    _touchingValid = false;
    ManifoldsInOrder(_touching);
    _touchingValid = true;
    _manifolds.clear();
    for (btPersistentManifold* m : _touching) {
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getActivationState() == ISLAND_SLEEPING && o1->getActivationState() == ISLAND_SLEEPING) continue;
        if (!d->needsResponse(o0, o1) || !awake(IslandOf(*o0, *o1))) continue;
        _manifolds.push_back(m);
    }

    _constraints.clear();
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* c = m_constraints[i];
        if (awake(IslandOf(c->getRigidBodyA(), c->getRigidBodyB()))) _constraints.push_back(c);
    }

    m_constraintSolver->prepareSolve(objects, d->getNumManifolds());
    // Always called: the solver also applies gravity and forces to the bodies it is given.
    m_constraintSolver->solveGroup(_bodies.empty() ? nullptr : _bodies.data(), static_cast<int>(_bodies.size()),
                                   _manifolds.empty() ? nullptr : _manifolds.data(), static_cast<int>(_manifolds.size()),
                                   _constraints.empty() ? nullptr : _constraints.data(),
                                   static_cast<int>(_constraints.size()), info, m_debugDrawer, d);
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace engine::physics_detail
