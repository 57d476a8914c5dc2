/*
 * Runs the enabled mesh effects found among a graphic's sibling components over one shared vertex
 * list, each seeing what the previous one left.
 */
#include "engine/ui/MeshModifier.h"

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <exception>

namespace engine {

namespace {
IMeshModifier* EnabledModifier(const std::unique_ptr<Component>& c) {
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<IMeshModifier*>(c.get());
}
}  // namespace

bool HasMeshModifiers(const Graphic& graphic) {
    for (const auto& c : graphic.GetObject().Components())
        if (EnabledModifier(c)) return true;
    return false;
}

int ApplyMeshModifiers(const Graphic& graphic, std::vector<UIVertex>& vertices) {
    int ran = 0;
    for (const auto& c : graphic.GetObject().Components()) {
        IMeshModifier* m = EnabledModifier(c);
        if (!m) continue;
        try {
            m->ModifyMesh(vertices);
            // Counted only after a normal return. A modifier that throws is not counted, but
            // vertices it had already changed stay changed for the next one.
            ++ran;
        } catch (const std::exception& e) {
            graphic.GetEngine().GetLog().Error("UI: mesh effect on '{}' failed: {}", graphic.GetObject().Path(), e.what());
        }
    }
    return ran;
}

}  // namespace engine
