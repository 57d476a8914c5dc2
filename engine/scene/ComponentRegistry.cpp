/*
 * Keeps component types in one list, with two maps from name and from C++ type to positions in it.
 */
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Both checks come before any change, so a refused entry leaves the three containers in step.
Status ComponentRegistry::Add(Entry entry) {
    if (entry.name.empty()) return Status::Fail("component type registered without a name");
    if (_byName.count(entry.name)) return Status::Fail("component type '" + entry.name + "' registered twice");
    if (_byType.count(entry.type))
        return Status::Fail("component class of '" + entry.name + "' already registered as '" +
                            _entries[_byType.at(entry.type)].name + "'");
    _byName.emplace(entry.name, _entries.size());
    _byType.emplace(entry.type, _entries.size());
    _entries.push_back(std::move(entry));
    return {};
}

// The pointer holds only until the next Add, which may move the entries.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : &_entries[it->second];
}

std::string_view ComponentRegistry::NameOf(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? std::string_view{} : std::string_view(_entries[it->second].name);
}

std::string_view ComponentRegistry::NameOf(const Component& c) const {
    // Component is polymorphic, so typeid gives the object's dynamic type, not Component.
    return NameOf(std::type_index(typeid(c)));
}

}  // namespace engine
