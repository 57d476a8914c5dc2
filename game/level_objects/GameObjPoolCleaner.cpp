#include "game/level_objects/GameObjPoolCleaner.h"

#include "engine/scene/Scene.h"

void GameObjPoolCleaner::AddToDestroyList(engine::SceneObject* obj) {
    if (obj) _destroyList.emplace_back(obj);
}

void GameObjPoolCleaner::AddToDestroyList(std::vector<engine::ObjectRef<engine::SceneObject>>& stack) {
    // Popped one by one, as from a stack: the top ends up on top here too.
    _destroyList.insert(_destroyList.end(), stack.begin(), stack.end());
    stack.clear();
}

void GameObjPoolCleaner::Update() {
    // One object per frame; entries already gone cost nothing and do not use up the frame.
    while (!_destroyList.empty()) {
        engine::SceneObject* obj = _destroyList.back().Get();
        _destroyList.pop_back();
        if (!obj || obj->IsDestroyRequested()) continue;
        GetScene().Destroy(obj);
        return;
    }
}
