#pragma once
// GameObjPoolCleaner: on the shared "/GameObjPool/Cleaner" object. Destroys discarded pool
// objects one per frame, so clearing a big pool does not cost one long frame.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <vector>

class GameObjPoolCleaner : public engine::Component {
public:
    using Component::Component;

    // Pushes one object (null is ignored).
    void AddToDestroyList(engine::SceneObject* obj);
    // Moves every object of `stack` onto the list (`stack` is left empty).
    void AddToDestroyList(std::vector<engine::ObjectRef<engine::SceneObject>>& stack);

    void Update() override;

    std::size_t PendingCount() const { return _destroyList.size(); }

private:
    std::vector<engine::ObjectRef<engine::SceneObject>> _destroyList;  // a stack; back is the top
};
