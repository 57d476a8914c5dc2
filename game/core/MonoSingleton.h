#pragma once
// MonoSingleton<T>: base of the managers that live in the scene as components.
//
// Instance(): the registered instance; else the first component of type T found in the scene
// (which is then registered); else, when the scene has an object "Main", a new object named
// after the type under "Main" with a T component; else nothing. The registration is held
// per engine, so every test starts from none.
//
// When the component is created (Awake) it registers itself and runs Init(), unless an
// instance was registered already. A manager with a creation step of its own overrides
// Awake() instead and is registered by its first Instance() access.

#include "engine/Engine.h"
#include "engine/core/TypeName.h"

#include <typeindex>

template <typename T>
class MonoSingleton : public engine::Component {
public:
    using engine::Component::Component;

    static T* Instance() {
        engine::Engine* e = engine::Engine::Current();
        if (!e) return nullptr;
        auto& store = e->GetSingletons();
        if (auto* c = store.GetInstance(Key())) return static_cast<T*>(c);
        engine::Scene& scene = e->GetScene();
        if (T* found = scene.FindObjectOfType<T>()) {
            store.SetInstance(Key(), found);
            return found;
        }
        engine::SceneObject* main = scene.Find("Main");
        if (!main) return nullptr;
        engine::SceneObject* obj = scene.CreateObject(std::string(engine::TypeName<T>()), main);
        T* created = obj->AddComponent<T>();
        store.SetInstance(Key(), created);
        return created;
    }

    // True when an instance is registered (does not search or create).
    static bool HasInstance() {
        engine::Engine* e = engine::Engine::Current();
        return e && e->GetSingletons().GetInstance(Key()) != nullptr;
    }

    virtual void Init() {}

    void Awake() override {
        auto& store = GetEngine().GetSingletons();
        if (store.GetInstance(Key())) return;
        store.SetInstance(Key(), this);
        Init();
    }

    void OnApplicationQuit() override {
        auto& store = GetEngine().GetSingletons();
        if (store.GetInstance(Key()) == this) store.SetInstance(Key(), nullptr);
    }

private:
    static std::type_index Key() { return std::type_index(typeid(T)); }
};
