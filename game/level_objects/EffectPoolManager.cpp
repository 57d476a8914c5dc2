/*
 * Lends out pooled objects in two ways. Both go through PlaceLive, which spawns, positions and
 * reparents; pickups stop there and stay out until a Recycle call. Timed effects go on through
 * GetPoolInstance, which records the loan in a TimedReturn and has the scheduler call its Return.
 * _returns owns those records while the scheduler holds only a raw pointer with a liveness check,
 * so the records must stay in the list until they are done.
 */
#include "game/level_objects/EffectPoolManager.h"

#include "engine/Engine.h"
#include "game/core/Scheduler.h"

#include <algorithm>
#include <typeindex>

namespace {
constexpr float kTargetEffectSeconds = 2.0f;
constexpr float kBombEffectSeconds = 2.0f;
constexpr float kHitWallEffectSeconds = 2.0f;
constexpr float kDiamondEffectSeconds = 2.5f;
}  // namespace

// Closes the loan at most once. If the object was destroyed in the meantime the reference gives
// null, and the record is only marked done.
void EffectPoolManager::TimedReturn::Return() {
    if (done) return;
    done = true;
    if (engine::SceneObject* o = obj.Get(); o && pool) pool->Recycle(o);
}

void EffectPoolManager::Awake() {
    auto& store = GetEngine().GetSingletons();
    const std::type_index key(typeid(EffectPoolManager));
    // A later manager keeps its pools null, so its getters answer null while the registered one
    // goes on working.
    if (engine::Component* registered = store.GetInstance(key); registered && registered != this) return;  // a second one builds nothing
    store.SetInstance(key, this);
    _scheduler = &Scheduler::Instance();
    engine::Engine& e = GetEngine();
    auto make = [&](const std::string& path, int count, const char* field) {
        return std::make_unique<GameObjPool>(e, path, count, field);
    };
    _targetEffectPool = make(TargetEffect, 50, "TargetEffect");
    _bombEffectPool = make(BombEffect, 5, "BombEffect");
    _hitWallEffectPool = make(HitWallEffect, 20, "HitWallEffect");
    _diamondEffectPool = make(DiamondEffect, 50, "DiamondEffect");
    _diamondObjPool = make(DiamondObj, 10, "DiamondObj");
    _keyObjPool = make(KeyObj, 1, "KeyObj");
    _keyEffPool = make(KeyEff, 1, "KeyEff");
    _lvBoxObjPool = make(LvBoxObj, 1, "LvBoxObj");
}

void EffectPoolManager::OnDestroy() {
    // Pending returns would outlive their pools: take them out of the scheduler first.
    // Effects still out in the scene would never come back: they go with the pools.
    for (auto& r : _returns) {
        // A finished record's object is back in its pool and must not be destroyed here; ClearPool
        // deals with it.
        if (!r->done && r->obj) GetScene().Destroy(r->obj.Get());
        // Marked before the timer is removed, so a Return that still ran would do nothing.
        r->done = true;
        // Binding the same record and method as in GetPoolInstance is what identifies the timer to
        // remove.
        if (_scheduler) _scheduler->RemoveTimer(OnScheduler::Bind(r.get(), &TimedReturn::Return));
    }
    _returns.clear();
    for (auto* pool : {&_targetEffectPool, &_bombEffectPool, &_hitWallEffectPool, &_diamondEffectPool, &_diamondObjPool,
                       &_keyObjPool, &_keyEffPool, &_lvBoxObjPool})
        if (*pool) (*pool)->ClearPool();
}

std::size_t EffectPoolManager::PendingReturns() const {
    return static_cast<std::size_t>(std::count_if(_returns.begin(), _returns.end(), [](const auto& r) { return !r->done; }));
}

// Called at the next timed spawn and not from Return: the list holds the owning reference, so a
// record erasing itself would be destroyed while its own method runs.
void EffectPoolManager::SweepReturns() {
    _returns.remove_if([](const auto& r) { return r->done; });
}

engine::SceneObject* EffectPoolManager::PlaceLive(GameObjPool* pool, const engine::Vector3& position,
                                                  engine::SceneObject* parent) {
    if (!pool) return nullptr;
    engine::SceneObject* obj = pool->Spawn(true);
    if (!obj) return nullptr;
    // Placed while still parked under the inactive container (at the container's origin local
    // equals world), so whatever plays when it goes live starts at the right point.
    obj->GetTransform().SetPosition(position);
    // Keeps the world position just set while moving the object out of the inactive container.
    obj->SetParent(parent, true);
    return obj;
}

engine::SceneObject* EffectPoolManager::GetPoolInstance(GameObjPool* pool, const engine::Vector3& position, float seconds,
                                                        engine::SceneObject* parent) {
    engine::SceneObject* obj = PlaceLive(pool, position, parent);
    if (!obj) return nullptr;
    // Clearing finished records on each spawn keeps the list close to the number of effects still
    // showing.
    SweepReturns();
    auto ret = std::make_shared<TimedReturn>();
    ret->pool = pool;
    ret->obj = obj;
    OnScheduler cb = OnScheduler::Bind(ret.get(), &TimedReturn::Return);
    // The callback holds only a raw pointer to the record; the weak pointer lets the scheduler see
    // that the record is gone without keeping it alive.
    std::weak_ptr<TimedReturn> weak = ret;
    cb.alive = [weak] { return !weak.expired(); };
    // This moves ret away, so the callback and the weak pointer have to be made before it.
    _returns.push_back(std::move(ret));
    // Still null when Awake returned early for a second manager, yet a caller may pass in a pool
    // of its own.
    if (!_scheduler) _scheduler = &Scheduler::Instance();
    _scheduler->AddTimer(seconds, false, std::move(cb));
    return obj;
}

engine::SceneObject* EffectPoolManager::GetTargetEffectInstance(const engine::Vector3& position) {
    return GetPoolInstance(_targetEffectPool.get(), position, kTargetEffectSeconds);
}

engine::SceneObject* EffectPoolManager::GetBombEffectInstance(const engine::Vector3& position) {
    return GetPoolInstance(_bombEffectPool.get(), position, kBombEffectSeconds);
}

engine::SceneObject* EffectPoolManager::GetDiamondEffectInstance(const engine::Vector3& position) {
    return GetPoolInstance(_diamondEffectPool.get(), position, kDiamondEffectSeconds);
}

engine::SceneObject* EffectPoolManager::ShowHitWallEffect(const engine::Vector3& position) {
    // The caller's height is dropped: a hit at (3, 0.4, 7) shows its effect at (3, -0.51, 7).
    return GetPoolInstance(_hitWallEffectPool.get(), {position.x, kHitWallHeight, position.z}, kHitWallEffectSeconds);
}

engine::SceneObject* EffectPoolManager::GetDiamondObjInstance(const engine::Vector3& position) {
    // No timer is set, so the diamond stays out until RecycleDiamondObjInstance is called with it.
    return PlaceLive(_diamondObjPool.get(), position, nullptr);
}

engine::SceneObject* EffectPoolManager::GetKeyEffInstance(const engine::Vector3& position) {
    return PlaceLive(_keyEffPool.get(), position, nullptr);
}

engine::SceneObject* EffectPoolManager::GetKeyObjInstance(const engine::Transform& anchor) {
    // Only the anchor's position is used; its rotation and scale are not passed on.
    return PlaceLive(_keyObjPool.get(), anchor.Position(), nullptr);
}

engine::SceneObject* EffectPoolManager::GetLvBoxObjInstance(const engine::Transform& anchor) {
    return PlaceLive(_lvBoxObjPool.get(), anchor.Position(), nullptr);
}

// A pool that was never built answers false, the same as a refused Recycle.
bool EffectPoolManager::RecycleTo(GameObjPool* pool, engine::SceneObject* obj) { return pool && pool->Recycle(obj); }

bool EffectPoolManager::RecycleDiamondObjInstance(engine::SceneObject* obj) { return RecycleTo(_diamondObjPool.get(), obj); }
bool EffectPoolManager::RecycleKeyObjInstance(engine::SceneObject* obj) { return RecycleTo(_keyObjPool.get(), obj); }
bool EffectPoolManager::RecycleKeyEffInstance(engine::SceneObject* obj) { return RecycleTo(_keyEffPool.get(), obj); }
bool EffectPoolManager::RecycleLvBoxObjInstance(engine::SceneObject* obj) { return RecycleTo(_lvBoxObjPool.get(), obj); }
