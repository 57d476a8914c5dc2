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
#include <cstdint>
#include <string>
#include <type_traits>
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
    friend class SceneObject;
    SceneObject& _owner;
    std::uint8_t _frameHooks = 0x7;  // FrameHooksOf its type (AddComponent knows it): the passes that call it
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    bool _destroyed = false;
    bool _inLiveList = false;      // in the scene's live lists (those of its frame hooks)
    bool _livenessNoted = false;   // in the scene's list of components to look at again
    std::size_t _sceneIndex = 0;  // where the scene's creation-order list holds this component
};

// The per-frame hooks a component type defines, as bits in pass order. A pass over the
// scene calls only the components whose type defines its hook (most define none). A hook this
// cannot see (declared private) counts as defined.
enum FrameHookBit : std::uint8_t { kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4 };
template <typename T>
constexpr std::uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    std::uint8_t bits = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; }) bits |= kFixedUpdateBit;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) bits |= kUpdateBit;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) bits |= kLateUpdateBit;
    return bits;
}

}  // namespace engine

// SceneObject.h completes the templates above.
#include "engine/scene/SceneObject.h"

namespace engine {

// Inline: every frame pass asks it of every live component.
inline bool Component::IsActiveAndEnabled() const {
    return _enabled && _awoken && !_destroyed && _owner.ActiveInHierarchy();
}

}  // namespace engine
