#pragma once
// Component: behaviour attached to a scene object. The scene calls the hooks:
//
//   Awake        once, when the object is first active in the hierarchy
//   OnEnable     each time the component becomes enabled and its object active
//   Start        once, before the first Update (or fixed step) after it was enabled
//   FixedUpdate  every fixed step (0.02 s), before the physics step
//   Update       every frame, in creation order
//   LateUpdate   every frame, after routines, delayed calls and tweens
//   OnDisable    each time it stops being enabled-and-active, and before OnDestroy
//   OnDestroy    once, when it is removed (only for components that were awoken)
//   OnCollision* / OnTrigger*   after the physics step that found the contact
//   OnApplicationQuit           when the application quits, before anything is torn down
//   OnMessage    a message sent to the object by name (the platform host's answers)
//
// A hook that throws is logged as an error and the frame goes on with the next component.

#include "engine/scene/Object.h"
#include "engine/scene/ObjectRef.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    explicit Component(SceneObject& owner);
    ~Component() override;

    SceneObject& GetObject() const { return _owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    Engine& GetEngine() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, awoken and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool Awoken() const { return _awoken; }
    bool Started() const { return _started; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    template <typename T> T* GetComponent() const;

    // The registered type name ("LevelManager"); empty for types not in the registry.
    virtual std::string_view TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // A named message with one text argument, sent to this component's object.
    virtual void OnMessage(std::string_view /*method*/, std::string_view /*text*/) {}

private:
    friend class Scene;
    SceneObject& _owner;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    bool _destroyed = false;
    std::size_t _sceneIndex = 0;  // where the scene's creation-order list holds this component
};

}  // namespace engine

// SceneObject.h completes the templates above.
#include "engine/scene/SceneObject.h"

namespace engine {

// Inline: every frame pass asks it of every live component.
inline bool Component::IsActiveAndEnabled() const {
    return _enabled && _awoken && !_destroyed && _owner.ActiveInHierarchy();
}

}  // namespace engine
