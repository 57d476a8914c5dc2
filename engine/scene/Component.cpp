/*
 * Ties a component to its scene object, through which it reaches its transform, scene and engine.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::Component(SceneObject& owner) : Object(owner.GetScene().Table()), _owner(owner) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return _owner.GetTransform(); }
Scene& Component::GetScene() const { return _owner.GetScene(); }
Engine& Component::GetEngine() const { return _owner.GetEngine(); }

std::string_view Component::TypeName() const {
    return GetEngine().GetRegistry().NameOf(*this);
}

// The flag changes and the scene is told even before Awake or under an inactive object;
// EnableComponent or DisableComponent runs only when the component is awoken and its object
// active.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    GetScene().NoteLiveness(*this);
    if (!_awoken || !_owner.ActiveInHierarchy()) return;
    if (enabled)
        GetScene().EnableComponent(*this);
    else
        GetScene().DisableComponent(*this);
}

}  // namespace engine
