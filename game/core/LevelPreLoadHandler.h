#pragma once
// LevelPreLoadHandler: turns the current level of the active mode into a level object. The
// level resource named by the current level-id handler is loaded synchronously when the level
// manager asks for it, and instantiated; nothing is prepared ahead of time.
//
// Each loaded resource is remembered under its source level id until the big level it belongs
// to is finished (ClearCurLvObj), so the sub levels of the big level in play are not unloaded
// and reloaded between sub levels; the release at the end of each big level bounds memory.
// The keys are source ids of either mode: a challenge is remembered under (number, 1) and
// released with the normal big level of the same FirID.
//
// A level that cannot be made (no handler, no record, no resource, a resource that fails to
// build) answers null with one error line naming the level and what is missing; the caller
// decides how the player gets out of it.

#include "engine/scene/Prefab.h"
#include "engine/scene/SceneObject.h"
#include "game/core/LevelID.h"
#include "game/core/MonoSingleton.h"

#include <memory>
#include <unordered_map>

class ILevelIDHandler;

class LevelPreLoadHandler : public MonoSingleton<LevelPreLoadHandler> {
public:
    using MonoSingleton::MonoSingleton;

    void Initialize() {}

    // The handler of the current mode; the level manager sets it whenever the mode is set.
    // Not owned: the level manager owns its handlers and outlives every call made here.
    void SetLevelIDHandler(ILevelIDHandler* levelIDHandler) { _lvRandomHandler = levelIDHandler; }
    ILevelIDHandler* LevelIDHandler() const { return _lvRandomHandler; }

    // A new scene-root instance of GetLvByIDImmediately(), at the template's own position (the
    // level manager moves it afterwards); null when none can be made.
    engine::SceneObject* GetLvObjImmediately();
    // Loads the resource at the handler's GetLvSourcePath() and remembers it under the
    // handler's CurLvSourceID unless that id is remembered already (an existing entry stays).
    // Null when there is no such resource.
    std::shared_ptr<const engine::Prefab> GetLvByIDImmediately();
    // Forgets every remembered resource of big level `firID`, then lets the engine drop the
    // parsed resources nobody holds any more. Level objects in the scene are not touched.
    void ClearCurLvObj(int firID);

    using PreLoadMap = std::unordered_map<LevelID, std::shared_ptr<const engine::Prefab>>;
    const PreLoadMap& PreLoadLvs() const { return _preLoadLvs; }

private:
    PreLoadMap _preLoadLvs;
    ILevelIDHandler* _lvRandomHandler = nullptr;
};
