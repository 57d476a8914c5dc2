/*
 * Finds the one T through the engine's singleton store, falling back to a scene search whose
 * result is stored for later calls; quitting empties the entry.
 */
#pragma once
// GameBehaviourSingleton<T>: a GameBehaviour with an instance lookup that searches the scene
// but never creates an object.

#include "engine/Engine.h"
#include "engine/core/TypeName.h"
#include "game/core/GameBehaviour.h"

#include <typeindex>

template <typename T>
class GameBehaviourSingleton : public GameBehaviour {
public:
    using GameBehaviour::GameBehaviour;

    static T* Instance() {
        // Without a current engine the result is a silent null, while a failed search also logs an
        // error.
        engine::Engine* e = engine::Engine::Current();
        if (!e) return nullptr;
        auto& store = e->GetSingletons();
        if (auto* c = store.GetInstance(Key())) return static_cast<T*>(c);
        if (T* found = e->GetScene().FindObjectOfType<T>()) {
            store.SetInstance(Key(), found);
            return found;
        }
        e->GetLog().Error("can't find GameBehaviour of name = {}", engine::TypeName<T>());
        return nullptr;
    }

    void OnApplicationQuit() override {
        auto& store = GetEngine().GetSingletons();
        // Clears the entry only if it is this object, so another T quitting leaves it alone.
        if (store.GetInstance(Key()) == this) store.SetInstance(Key(), nullptr);
    }

private:
    static std::type_index Key() { return std::type_index(typeid(T)); }
};
