#pragma once
// Per-engine storage behind the game's singleton bases:
//  - plain objects, one per type, created on first use and destroyed in reverse order of
//    creation when the engine goes away;
//  - the registered instance of each scene-component singleton, held as an ObjectRef so a
//    destroyed component reads as "none".

#include "engine/scene/ObjectRef.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;

class SingletonStore {
public:
    SingletonStore() = default;
    SingletonStore(const SingletonStore&) = delete;
    SingletonStore& operator=(const SingletonStore&) = delete;
    ~SingletonStore() {
        while (!_objects.empty()) _objects.pop_back();  // newest first
    }

    // The instance of T, made from `args` on first use (later calls ignore them).
    template <typename T, typename... A>
    T& Get(A&&... args) {
        if (T* t = Find<T>()) return *t;
        auto holder = std::make_unique<Holder<T>>(std::forward<A>(args)...);
        T* raw = &holder->value;
        _index.emplace(std::type_index(typeid(T)), _objects.size());
        _objects.push_back(std::move(holder));
        return *raw;
    }

    template <typename T>
    T* Find() const {
        auto it = _index.find(std::type_index(typeid(T)));
        return it == _index.end() ? nullptr : &static_cast<Holder<T>*>(_objects[it->second].get())->value;
    }

    // Scene-component instances.
    Component* GetInstance(std::type_index type) const {
        auto it = _instances.find(type);
        return it == _instances.end() ? nullptr : it->second.Get();
    }
    void SetInstance(std::type_index type, Component* c) {
        if (c) _instances[type] = ObjectRef<Component>(c);
        else _instances.erase(type);
    }
    void ClearInstances() { _instances.clear(); }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder final : HolderBase {
        template <typename... A>
        explicit Holder(A&&... args) : value(std::forward<A>(args)...) {}
        T value;
    };

    std::vector<std::unique_ptr<HolderBase>> _objects;
    std::unordered_map<std::type_index, std::size_t> _index;
    std::unordered_map<std::type_index, ObjectRef<Component>> _instances;
};

}  // namespace engine
