#pragma once
// EffectPoolManager: the game's eight object pools (effects and pickups), on an object in
// Prefabs/Main. The template fields are prefab paths read from the prefab, e.g.
//   {"type": "EffectPoolManager", "TargetEffect": "Prefabs/Effect/TargetEffect", ...}
// Awake builds the pools (50, 5, 20, 50, 10, 1, 1, 1 copies) and takes the shared scheduler.
//
// Timed effects (target, bomb, hit-wall, diamond sparkle) go back to their pool by themselves
// after their seconds; pickups are returned by their users.
//
// A template that is missing or broken is logged once at creation; its pool then answers null
// from every Get...Instance / Show... call. Callers must check for null. Recycle... answer
// false for null, for an object already back in its pool and for a missing pool.

#include "engine/math/Math.h"
#include "game/core/MonoSingleton.h"
#include "game/level_objects/GameObjPool.h"

#include <list>
#include <memory>
#include <string>

class Scheduler;

namespace engine {
class Transform;
}

class EffectPoolManager : public MonoSingleton<EffectPoolManager> {
public:
    using MonoSingleton::MonoSingleton;

    std::string TargetEffect, BombEffect, HitWallEffect, DiamondEffect, DiamondObj, KeyObj, KeyEff, LvBoxObj;

    engine::SceneObject* GetTargetEffectInstance(const engine::Vector3& position);   // 2 s
    engine::SceneObject* GetBombEffectInstance(const engine::Vector3& position);     // 2 s
    engine::SceneObject* GetDiamondEffectInstance(const engine::Vector3& position);  // 2.5 s
    engine::SceneObject* ShowHitWallEffect(const engine::Vector3& position);         // at y -0.51, 2 s
    engine::SceneObject* GetDiamondObjInstance(const engine::Vector3& position);
    engine::SceneObject* GetKeyEffInstance(const engine::Vector3& position);
    engine::SceneObject* GetKeyObjInstance(const engine::Transform& anchor);
    engine::SceneObject* GetLvBoxObjInstance(const engine::Transform& anchor);
    bool RecycleDiamondObjInstance(engine::SceneObject* obj);
    bool RecycleKeyObjInstance(engine::SceneObject* obj);
    bool RecycleKeyEffInstance(engine::SceneObject* obj);
    bool RecycleLvBoxObjInstance(engine::SceneObject* obj);

    // Spawns from `pool` (creating when empty), places it at `position` under `parent` (null:
    // the scene root), which makes it live, and returns it to the pool after `seconds`.
    engine::SceneObject* GetPoolInstance(GameObjPool* pool, const engine::Vector3& position, float seconds,
                                         engine::SceneObject* parent = nullptr);

    void Awake() override;
    void OnDestroy() override;

    // The pools (null before Awake), for diagnostics and tests.
    GameObjPool* TargetEffectPool() const { return _targetEffectPool.get(); }
    GameObjPool* BombEffectPool() const { return _bombEffectPool.get(); }
    GameObjPool* HitWallEffectPool() const { return _hitWallEffectPool.get(); }
    GameObjPool* DiamondEffectPool() const { return _diamondEffectPool.get(); }
    GameObjPool* DiamondObjPool() const { return _diamondObjPool.get(); }
    GameObjPool* KeyObjPool() const { return _keyObjPool.get(); }
    GameObjPool* KeyEffPool() const { return _keyEffPool.get(); }
    GameObjPool* LvBoxObjPool() const { return _lvBoxObjPool.get(); }
    // Timed returns not yet fired.
    std::size_t PendingReturns() const;

    static constexpr float kHitWallHeight = -0.51f;

private:
    // One timed return: its own object, so the scheduler's duplicate check never merges two.
    struct TimedReturn {
        GameObjPool* pool = nullptr;
        engine::ObjectRef<engine::SceneObject> obj;
        bool done = false;
        void Return();
    };

    engine::SceneObject* PlaceLive(GameObjPool* pool, const engine::Vector3& position, engine::SceneObject* parent);
    bool RecycleTo(GameObjPool* pool, engine::SceneObject* obj);
    void SweepReturns();

    std::unique_ptr<GameObjPool> _targetEffectPool, _bombEffectPool, _hitWallEffectPool, _diamondEffectPool,
        _diamondObjPool, _keyObjPool, _keyEffPool, _lvBoxObjPool;
    Scheduler* _scheduler = nullptr;
    std::list<std::shared_ptr<TimedReturn>> _returns;
};
