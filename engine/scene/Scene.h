#pragma once
// Scene: owns every scene object, runs the component hooks in frame order and carries out
// deferred destruction.
//
// Sections: creation and lookup · destruction · frame passes · activation (internal).

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, ObjectTable& table);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return _engine; }
    ObjectTable& Table() const { return _table; }

    // --- creation and lookup -------------------------------------------------------------
    // A new active object with an identity transform, last child of `parent` (or a root).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }
    // An active object by name anywhere in the scene, or by path "Main/Canvas/MenuUI" (or
    // "/Player": the first name only among the roots) from a
    // root. Inactive objects are not found (as the game expects of a by-name lookup).
    SceneObject* Find(std::string_view nameOrPath) const;
    // The same, inactive objects included.
    SceneObject* FindIncludingInactive(std::string_view nameOrPath) const;
    // The first component of type T on an active object, in creation order.
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // --- destruction ----------------------------------------------------------------------
    // Removes the object (and its children) at the end of this frame, or once `delay`
    // seconds of game time have passed. Until then it is still there, flagged.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Removes at once. Hooks still run (OnDisable, OnDestroy). Not for use during a pass over
    // the object's own hooks; the frame loop never needs it.
    void DestroyImmediate(SceneObject* object);

    // --- frame passes (called by the Engine's frame loop) -------------------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyQueue(double now);
    void NotifyApplicationQuit();

    // Calls `fn` for every component of an active object in creation order (used by the
    // physics layer to deliver callbacks). Components added meanwhile are not visited.
    void ForEachActiveComponent(const std::function<void(Component&)>& fn) const;

    // Counters for leak checks.
    std::size_t ObjectCount() const { return _objectCount; }
    std::size_t ComponentCount() const { return _componentCount; }

    // While > 0, new components are not awoken (prefab instantiation builds first, then wakes
    // the whole tree at once so a failed build leaves nothing behind).
    void SuspendActivation() { ++_activationSuspended; }
    void ResumeActivation() { --_activationSuspended; }
    // Awake/OnEnable every component of the tree that is due, in creation (pre-)order.
    void ActivateTree(SceneObject& root);

    // Runs a hook, logging (not propagating) what it throws.
    void Call(Component& c, const char* hook, void (Component::*fn)()) {
        Call(c, hook, [fn](Component& comp) { (comp.*fn)(); });
    }
    template <typename F>
    void Call(Component& c, const char* hook, F&& f) {
        try {
            f(c);
        } catch (const std::exception& e) {
            LogHookException(c, hook, e.what());
        } catch (...) {
            LogHookException(c, hook, "unknown exception");
        }
    }

private:
    void LogHookException(Component& c, const char* hook, const char* what);
    friend class SceneObject;
    friend class Component;

    void OnComponentAttached(Component& c);
    // Something may have become live or stopped being live (active and enabled): the frame
    // passes rebuild their list of live components before they next run.
    void TouchLive() { ++_liveGeneration; }
    // One frame pass over the live components in creation order, with the semantics of a scan
    // of every component: a hook that changes what is live makes the rest of the pass scan.
    void RunPass(const char* hook, void (Component::*fn)());
    void OnActiveChanged(SceneObject& root, bool wasActive);
    void Deactivate(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Teardown(SceneObject& object);
    void TeardownComponent(Component& c);
    void ReleaseObject(SceneObject* object);
    void CompactComponents();
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, std::size_t index);

    // The components that are a T (with the T pointer), in creation order; rebuilt only after
    // a component was added or removed, so the per-frame lookups skip the dynamic_casts.
    using TypedComponents = std::vector<std::pair<Component*, void*>>;
    template <typename T> const TypedComponents& ComponentsOfType() const;
    struct TypedList {
        std::uint64_t generation = 0;
        TypedComponents items;
    };
    mutable std::unordered_map<std::type_index, TypedList> _typeCache;
    std::uint64_t _componentGeneration = 1;  // bumped by every attach and removal

    Engine& _engine;
    ObjectTable& _table;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<Component*> _components;    // creation order; null where one was removed
    std::vector<Component*> _live;          // the live ones among them, as of _liveBuiltFor
    std::uint64_t _liveGeneration = 1, _liveBuiltFor = 0;
    int _passDepth = 0;  // frame passes running: no compaction under them
    std::vector<ObjectRef<Component>> _pendingStart;
    struct PendingDestroy {
        ObjectRef<SceneObject> object;
        ObjectRef<Component> component;
        double due;
    };
    std::vector<PendingDestroy> _destroyQueue;
    std::size_t _objectCount = 0;
    std::size_t _componentCount = 0;
    std::size_t _removedComponents = 0;
    int _activationSuspended = 0;
    bool _tearingDown = false;
};

template <typename T>
const Scene::TypedComponents& Scene::ComponentsOfType() const {
    TypedList& list = _typeCache[std::type_index(typeid(T))];
    if (list.generation != _componentGeneration) {
        list.items.clear();
        for (Component* c : _components)
            if (c)
                if (auto* t = dynamic_cast<T*>(c)) list.items.emplace_back(c, static_cast<void*>(t));
        list.generation = _componentGeneration;
    }
    return list.items;
}

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& [c, t] : ComponentsOfType<T>()) {
        if (c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->GetObject().ActiveInHierarchy()) continue;
        return static_cast<T*>(t);
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& [c, t] : ComponentsOfType<T>()) {
        if (c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->GetObject().ActiveInHierarchy()) continue;
        out.push_back(static_cast<T*>(t));
    }
    return out;
}

}  // namespace engine
