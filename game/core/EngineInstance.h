#pragma once
// EngineInstance<T>: the one T component of the current engine (the aiming visuals each hang
// a single component on an object of their own). Held in the engine's singleton store as an
// ObjectRef, so a destroyed component reads as none; one whose object is being destroyed this
// frame already reads as none, so a new one can be made at once.

#include "engine/Engine.h"

#include <typeindex>

template <typename T>
struct EngineInstance {
    static T* Get() {
        engine::Engine* e = engine::Engine::Current();
        if (!e) return nullptr;
        auto* c = static_cast<T*>(e->GetSingletons().GetInstance(Key()));
        if (c && (c->IsDestroyRequested() || c->GetObject().IsDestroyRequested())) return nullptr;
        return c;
    }
    static void Set(T* instance) {
        if (engine::Engine* e = engine::Engine::Current()) e->GetSingletons().SetInstance(Key(), instance);
    }
    // Forgets `instance` if it is the registered one.
    static void Release(T* instance) {
        engine::Engine* e = engine::Engine::Current();
        if (e && e->GetSingletons().GetInstance(Key()) == instance) e->GetSingletons().SetInstance(Key(), nullptr);
    }

private:
    static std::type_index Key() { return std::type_index(typeid(T)); }
};
