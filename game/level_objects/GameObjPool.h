#pragma once
// GameObjPool: a stack of idle copies of one prefab, kept under the shared inactive
// "/GameObjPool/Container" so they are neither drawn nor simulated.
//
// The template is a prefab resource path ("Prefabs/Effect/TargetEffect"). The pool's own copy
// (`mTemplete`) and every copy it hands out are instantiations of that prefab made under the
// container. A template that is missing or fails to instantiate is logged once (one error line
// naming the label, the path and the reason) when the pool is built; such a pool is *invalid*:
// every Spawn answers null, and callers must cope with that.
//
// Spawned objects are still under the inactive container: the caller makes one live by moving
// it out (SetParent), which activates it. Recycle moves it back, parks it at (-10000, 0, 0)
// and pushes it. Recycling an object that is already idle in this pool is refused (it would
// later be handed to two users).
//
// The shared set-up ("/GameObjPool" with "Container" and "Cleaner") belongs to the engine's
// scene; it is looked up (or created) again whenever the one held is gone.

#include "engine/scene/ObjectRef.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Prefab;
class SceneObject;
}  // namespace engine

class GameObjPoolCleaner;

class GameObjPool {
public:
    // `templatePrefab`: a prefab resource path ("Prefabs/Effect/TargetEffect"). The pool's own
    // copy and `maxCount` copies are instantiated under the shared inactive container.
    // `label` names the pool in its error line (e.g. the manager's field "TargetEffect").
    GameObjPool(engine::Engine& engine, std::string templatePrefab, int maxCount, std::string label = "");
    GameObjPool(const GameObjPool&) = delete;
    GameObjPool& operator=(const GameObjPool&) = delete;

    // An idle object (or a new copy when the stack is empty and `createIfEmpty`), counted as
    // spawned; null without counting when there is none or the pool is invalid.
    engine::SceneObject* Spawn(bool createIfEmpty);
    // Back to the pool: false for null or an object already idle here (a warning, nothing
    // changes); otherwise parked under the container and pushed. A full pool grows.
    bool Recycle(engine::SceneObject* obj);
    // Hands the own copy and every idle object to the cleaner (destroyed one per frame).
    void ClearPool();

    int MaxCount() const { return _maxCount; }
    int SpawnedCount() const { return _spawnedCount; }
    int IdleCount() const { return static_cast<int>(_pool.size()); }

    // False when the template could not be instantiated; Error() then says why.
    bool IsValid() const { return _prefab != nullptr; }
    const std::string& Error() const { return _error; }
    const std::string& TemplatePath() const { return _templatePath; }
    engine::SceneObject* Templete() const { return _templete.Get(); }
    bool IsIdle(const engine::SceneObject* obj) const;

    // The shared inactive container / cleaner of `engine`'s scene, created on first use.
    static engine::SceneObject* Container(engine::Engine& engine);
    static GameObjPoolCleaner* Cleaner(engine::Engine& engine);

    static constexpr float kParkX = -10000.0f;

private:
    engine::SceneObject* NewCopy();

    engine::Engine& _engine;
    std::string _templatePath;
    std::string _label;
    std::string _error;
    std::shared_ptr<const engine::Prefab> _prefab;  // null: invalid pool
    engine::ObjectRef<engine::SceneObject> _templete;
    std::vector<engine::ObjectRef<engine::SceneObject>> _pool;  // the stack; back is the top
    int _maxCount = 0;
    int _spawnedCount = 0;
};
