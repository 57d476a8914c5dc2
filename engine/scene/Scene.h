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
    // `c` may have become live or stopped being live (awake, enabled, on an active object): the
    // live list takes it in or lets it go before the next hook runs.
    void NoteLiveness(Component& c) {
        if (c._livenessNoted || c._destroyed) return;
        c._livenessNoted = true;
        _livenessChanges.push_back(&c);
    }
    void NoteLiveness(SceneObject& object) {
        for (auto& c : object._components) NoteLiveness(*c);
    }
    void ApplyLivenessChanges();
    void DropFromLive(Component& c);
    static std::vector<Component*>::iterator SlotOf(std::vector<Component*>& list, std::size_t sceneIndex);
    // One frame pass over the live components whose type defines the hook (FrameHooksOf), in
    // creation order, with the semantics of a scan of every component: what a hook wakes after
    // itself is called in this pass, what it disables is not.
    void RunPass(int pass, const char* hook, void (Component::*fn)());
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

    // The components that are a T (with the T pointer), in creation order: built at the first
    // lookup of T, then kept by every attach and removal, so lookups never scan the scene.
    using TypedComponents = std::vector<std::pair<Component*, void*>>;
    template <typename T> const TypedComponents& ComponentsOfType() const;
    struct TypedList {
        void* (*cast)(Component*) = nullptr;  // the T inside a component, or null
        TypedComponents items;
    };
    mutable std::unordered_map<std::type_index, TypedList> _typeCache;

    Engine& _engine;
    ObjectTable& _table;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<Component*> _components;    // creation order; null where one was removed
    // For each frame pass (FrameHookBit order), the live ones among them (active and enabled)
    // that define its hook, in creation order; kept up to date from the components noted since
    // (a frame touches a few; a scene holds thousands, most of them with no frame hook).
    static constexpr int kFramePasses = 3;
    std::vector<Component*> _live[kFramePasses];
    std::vector<Component*> _livenessChanges;
    std::uint64_t _liveEdits = 0;  // bumped by every change of _live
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
    std::size_t _removedComponents = 0;  // empty slots in _components
    static constexpr std::size_t kCompactAfter = 256;
    int _activationSuspended = 0;
    bool _tearingDown = false;
};

template <typename T>
const Scene::TypedComponents& Scene::ComponentsOfType() const {
    auto [at, added] = _typeCache.try_emplace(std::type_index(typeid(T)));
    TypedList& list = at->second;
    if (added) {
        list.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        for (Component* c : _components)
            if (c)
                if (auto* t = dynamic_cast<T*>(c)) list.items.emplace_back(c, static_cast<void*>(t));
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
