#pragma once
// ComponentRegistry: component type names to factories and authored-field readers, so prefab
// JSON can name components ("LevelManager") and give their fields. One per Engine; the game
// registers its types at start-up.

#include "engine/core/Result.h"
#include "engine/scene/PrefabFields.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component*(SceneObject&)>;
    using Reader = std::function<void(Component&, PrefabFields&)>;

    struct Entry {
        std::string name;
        std::type_index type;
        Factory create;
        Reader read;  // may be empty: a component without authored fields
    };

    // Registers T under `name`. A name or type registered twice keeps the first and fails.
    template <typename T>
    Status Register(std::string name, std::function<void(T&, PrefabFields&)> reader = {}) {
        Reader r;
        if (reader) r = [reader](Component& c, PrefabFields& f) { reader(static_cast<T&>(c), f); };
        return Add({std::move(name), std::type_index(typeid(T)),
                    [](SceneObject& o) -> Component* { return o.AddComponent<T>(); }, std::move(r)});
    }

    const Entry* Find(std::string_view name) const;
    // The registered name of a component's dynamic type, empty when not registered.
    std::string_view NameOf(const Component& c) const;
    template <typename T> std::string_view NameOf() const { return NameOf(std::type_index(typeid(T))); }
    std::string_view NameOf(std::type_index type) const;
    std::size_t Count() const { return _entries.size(); }

private:
    Status Add(Entry entry);
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _byName;
    std::unordered_map<std::type_index, std::size_t> _byType;
};

}  // namespace engine
