#include "game/core/LevelPreLoadHandler.h"

#include "engine/Engine.h"
#include "game/core/ILevelIDHandler.h"

#include <string>

std::shared_ptr<const engine::Prefab> LevelPreLoadHandler::GetLvByIDImmediately() {
    engine::Engine& e = GetEngine();
    if (!_lvRandomHandler) {
        e.GetLog().Error("LevelPreLoadHandler: no level-id handler is set; no level can be loaded");
        return nullptr;
    }
    const std::string path = _lvRandomHandler->GetLvSourcePath();
    if (path.empty()) return nullptr;  // the handler has named the level and what is missing
    auto& resources = e.GetResources();
    auto prefab = resources.LoadPrefab(path);
    if (!prefab) {
        // Either there is no file, or the resources have already logged why it cannot be read.
        if (resources.Locate(path, {".json"}))
            e.GetLog().Error("{}: the level resource {} could not be read", _lvRandomHandler->DescribeCurLevel(), path);
        else
            e.GetLog().Error("{}: the level resource {} is missing", _lvRandomHandler->DescribeCurLevel(), path);
        return nullptr;
    }
    _preLoadLvs.try_emplace(_lvRandomHandler->CurLvSourceID(), prefab);
    return prefab;
}

engine::SceneObject* LevelPreLoadHandler::GetLvObjImmediately() {
    auto prefab = GetLvByIDImmediately();
    if (!prefab) return nullptr;
    auto instance = prefab->Instantiate(GetScene(), nullptr);
    if (!instance) {
        GetEngine().GetLog().Error("{}: the level resource could not be built: {}", _lvRandomHandler->DescribeCurLevel(),
                                   instance.Error());
        return nullptr;
    }
    return instance.Value();
}

void LevelPreLoadHandler::ClearCurLvObj(int firID) {
    std::erase_if(_preLoadLvs, [firID](const auto& entry) { return entry.first.FirID == firID; });
    // The engine's cache is all it holds of parsed resources; emptying it frees every one that
    // nothing else (this map, another manager) still holds. Those still held stay alive with
    // their holders and are parsed afresh only if loaded again.
    GetEngine().GetResources().ClearCache();
}
