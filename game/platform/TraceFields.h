#pragma once
// TraceFields: named providers of the per-frame trace (--trace). A system that owns a piece of
// game state registers a provider for its field ("state", "level", "ball"); a field without a
// provider is simply left out of the trace. One per engine.

#include "game/core/Singleton.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TraceFields : public Singleton<TraceFields> {
public:
    using Provider = std::function<nlohmann::json()>;

    // Adds the field, or replaces the provider of a field of that name.
    void Register(std::string name, Provider provider);
    void Unregister(std::string_view name);
    bool Has(std::string_view name) const;

    // Writes every field into `line`, in registration order. A provider that throws leaves its
    // field out; the first failure of each field is logged.
    void Fill(nlohmann::ordered_json& line);
    // Only the named fields (those provided), in the order given.
    void Fill(nlohmann::ordered_json& line, std::initializer_list<std::string_view> names);

private:
    struct Field {
        std::string name;
        Provider provider;
        bool failed = false;
    };
    void FillOne(nlohmann::ordered_json& line, const Field& field);

    std::vector<Field> _fields;
};
