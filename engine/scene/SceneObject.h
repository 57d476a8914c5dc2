#pragma once
// SceneObject: a named node of the scene with a transform, a tag, a layer, an active flag,
// ordered children (sibling order is drawing order for UI) and components.

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;
class Engine;

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Layer number 0..31 (names in the engine's Layers table).
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    // Kept up to date by SetActive and SetParent: the passes read it for every component.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyRequested() const { return _destroyRequested; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return _scene; }
    Engine& GetEngine() const;

    SceneObject* Parent() const { return _parent; }
    // Moves this object under `parent` (null: to the scene root), as the last child. With
    // `worldPositionStays` the world pose is kept, else the local values are.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A child by name, or a path of names "a/b/c" below this object (inactive ones included).
    SceneObject* Find(std::string_view path) const;
    bool IsChildOf(const SceneObject& ancestor) const;

    template <typename T, typename... A>
    T* AddComponent(A&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // "Main/Level/Box" for debugging and error lines.
    std::string Path() const;

private:
    friend class Scene;
    Component* AttachComponent(std::unique_ptr<Component> component);
    // Recomputes the cached flag from the parent's, and the subtree's where it changed.
    void RefreshActiveInHierarchy();
    template <typename T, typename F> void VisitChildren(bool includeInactive, F&& f) const;

    Scene& _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // _activeSelf of this object and every ancestor
    bool _destroyRequested = false;
    Transform _transform;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <typename T>
T* Component::GetComponent() const {
    return _owner.GetComponent<T>();
}

template <typename T, typename... A>
T* SceneObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(*this, std::forward<A>(args)...);
    component->_frameHooks = FrameHooksOf<T>();
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    return out;
}

template <typename T, typename F>
void SceneObject::VisitChildren(bool includeInactive, F&& f) const {
    for (const auto& child : _children) {
        if (!includeInactive && !child->ActiveSelf()) continue;
        f(*child);
        child->VisitChildren<T>(includeInactive, f);
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || ActiveInHierarchy())
        if (T* t = GetComponent<T>()) return t;
    T* found = nullptr;
    VisitChildren<T>(includeInactive, [&](const SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
    });
    return found;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || ActiveInHierarchy()) out = GetComponents<T>();
    VisitChildren<T>(includeInactive, [&](const SceneObject& o) {
        for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->Parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
