/*
 * Keeps copies of one prefab parked under an inactive container that the engine's pools share. The
 * constructor loads the prefab and fills _pool, Spawn takes from its end or builds a new copy,
 * Recycle parks an object again, and ClearPool gives everything up for destruction. _pool lists
 * idle objects only; those handed out are known just by _spawnedCount. A null _prefab marks a pool
 * whose construction failed, and Spawn and NewCopy test for it.
 */
#include "game/level_objects/GameObjPool.h"

#include "engine/Engine.h"
#include "game/level_objects/GameObjPoolCleaner.h"

#include <algorithm>

namespace {

// The shared set-up of one engine's pools. Held in the engine's singleton store and checked
// on every use: when the objects are gone they are looked up, or made, again.
struct PoolShared {
    engine::ObjectRef<engine::SceneObject> container;
    engine::ObjectRef<GameObjPoolCleaner> cleaner;
};

PoolShared& Shared(engine::Engine& e) {
    PoolShared& shared = e.GetSingletons().Get<PoolShared>();
    // An object waiting to be destroyed can still be reached through its reference, so the request
    // flag is checked too; parking copies under it would lose them.
    if (shared.container && shared.cleaner && !shared.container->IsDestroyRequested() &&
        !shared.cleaner->IsDestroyRequested())
        return shared;
    engine::Scene& scene = e.GetScene();
    engine::SceneObject* root = nullptr;
    // An existing root of this name is reused, so looking the set-up up again does not add a
    // second one.
    for (const auto& r : scene.Roots())
        if (r->Name() == "GameObjPool" && !r->IsDestroyRequested()) {
            root = r.get();
            break;
        }
    if (!root) root = scene.CreateObject("GameObjPool");
    engine::SceneObject* container = root->Find("Container");
    if (!container || container->IsDestroyRequested()) container = scene.CreateObject("Container", root);
    // Children of an inactive object are inactive as well, so copies built here stay dormant until
    // they are moved out.
    container->SetActive(false);
    engine::SceneObject* cleanerObj = root->Find("Cleaner");
    if (!cleanerObj || cleanerObj->IsDestroyRequested()) cleanerObj = scene.CreateObject("Cleaner", root);
    GameObjPoolCleaner* cleaner = cleanerObj->GetComponent<GameObjPoolCleaner>();
    if (!cleaner) cleaner = cleanerObj->AddComponent<GameObjPoolCleaner>();
    shared.container = container;
    shared.cleaner = cleaner;
    return shared;
}

}  // namespace

engine::SceneObject* GameObjPool::Container(engine::Engine& engine) { return Shared(engine).container.Get(); }

GameObjPoolCleaner* GameObjPool::Cleaner(engine::Engine& engine) { return Shared(engine).cleaner.Get(); }

GameObjPool::GameObjPool(engine::Engine& engine, std::string templatePrefab, int maxCount, std::string label)
    : _engine(engine), _templatePath(std::move(templatePrefab)), _label(std::move(label)), _maxCount(maxCount) {
    auto fail = [&](std::string reason) {
        _error = std::move(reason);
        // Dropping the prefab is what turns the pool off: Spawn and NewCopy return null without
        // it.
        _prefab.reset();
        _engine.GetLog().Error("GameObjPool {}'{}': {}; this pool hands out nothing",
                               _label.empty() ? std::string() : "template " + _label + " ", _templatePath, _error);
    };
    if (_templatePath.empty()) { fail("no template prefab set"); return; }
    if (std::string why = engine::Resources::CheckPath(_templatePath); !why.empty()) { fail(why); return; }
    if (!_engine.GetResources().Exists(_templatePath)) { fail("no such prefab resource"); return; }
    _prefab = _engine.GetResources().LoadPrefab(_templatePath);
    if (!_prefab) { fail("the prefab could not be read (see the line above)"); return; }
    engine::SceneObject* container = Container(_engine);
    auto built = _prefab->Instantiate(_engine.GetScene(), container);
    if (!built) { fail(built.Error()); return; }
    // The template stays out of _pool, so Spawn cannot hand it out; it joins the list only in
    // ClearPool.
    _templete = built.Value();
    // A negative count cast to size_t would become a huge reservation, hence the floor of 0.
    _pool.reserve(static_cast<std::size_t>(std::max(0, maxCount)));
    for (int i = 0; i < maxCount; ++i) {
        engine::SceneObject* copy = NewCopy();
        if (!copy) break;  // NewCopy has said why
        _pool.emplace_back(copy);
    }
}

// Builds from the prefab, not from the template object, and leaves the copy parked under the
// container without adding it to _pool.
engine::SceneObject* GameObjPool::NewCopy() {
    if (!_prefab) return nullptr;
    auto built = _prefab->Instantiate(_engine.GetScene(), Container(_engine));
    if (!built) {
        _engine.GetLog().Error("GameObjPool '{}': {}", _templatePath, built.Error());
        return nullptr;
    }
    engine::SceneObject* obj = built.Value();
    obj->GetTransform().SetPosition({kParkX, 0, 0});
    return obj;
}

// The result is still under the inactive container and at the parking position, so the caller has
// to place and reparent it. The object returned last is reused first.
engine::SceneObject* GameObjPool::Spawn(bool createIfEmpty) {
    if (!_prefab) return nullptr;
    engine::SceneObject* obj = nullptr;
    // Idle objects destroyed meanwhile (a level clean-up, a scene change) are skipped.
    while (!obj && !_pool.empty()) {
        engine::SceneObject* top = _pool.back().Get();
        _pool.pop_back();
        if (top && !top->IsDestroyRequested()) obj = top;
    }
    if (!obj && createIfEmpty) obj = NewCopy();
    if (!obj) return nullptr;
    // Newly built copies count too, so a matching Recycle brings the number back down.
    ++_spawnedCount;
    return obj;
}

bool GameObjPool::IsIdle(const engine::SceneObject* obj) const {
    // Null is ruled out first, because a reference to a destroyed object also gives null and would
    // match it.
    return obj && std::any_of(_pool.begin(), _pool.end(), [&](const auto& ref) { return ref.Get() == obj; });
}

bool GameObjPool::Recycle(engine::SceneObject* obj) {
    if (!obj) return false;
    // Pushing an object twice would let Spawn hand it to two users at once.
    if (IsIdle(obj)) {
        _engine.GetLog().Warning("GameObjPool '{}': '{}' is already back in the pool; not pushed again",
                                 _templatePath, obj->Path());
        return false;
    }
    if (obj->IsDestroyRequested()) {
        _engine.GetLog().Warning("GameObjPool '{}': '{}' is being destroyed; not pushed", _templatePath, obj->Path());
        // The loan ends even though the object is not parked, so the count still drops.
        --_spawnedCount;
        return false;
    }
    --_spawnedCount;
    // The capacity grows with what comes back: with _maxCount 10 and 10 already idle, one more
    // return makes it 11. A capacity of 0 is left alone.
    if (IdleCount() >= _maxCount && _maxCount > 0) ++_maxCount;
    engine::SceneObject* container = Container(_engine);
    // Moving under the container switches the object off. The world position need not be kept,
    // since the next line parks it.
    obj->SetParent(container, false);
    obj->GetTransform().SetPosition({kParkX, 0, 0});
    _pool.emplace_back(obj);
    return true;
}

void GameObjPool::ClearPool() {
    // The cleaner as it is: none is made for this (the scene may be going away).
    PoolShared* shared = _engine.GetSingletons().Find<PoolShared>();
    GameObjPoolCleaner* cleaner = shared ? shared->cleaner.Get() : nullptr;
    // The template goes into the same list so that it is destroyed along with the idle copies.
    if (_templete) _pool.push_back(_templete);
    // Once reset, a second ClearPool does not push the template again.
    _templete.Reset();
    if (cleaner && !cleaner->IsDestroyRequested()) {
        cleaner->AddToDestroyList(_pool);
        return;
    }
    // With no usable cleaner the objects are destroyed directly; references that are already dead
    // are passed over.
    for (auto& ref : _pool)
        if (ref) _engine.GetScene().Destroy(ref.Get());
    _pool.clear();
}
