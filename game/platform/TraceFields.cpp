/*
 * Keeps an ordered list of named providers and runs them to fill a trace line. Both Fill forms run
 * copies of the entries through FillOne, which contains a provider's exception so the other fields
 * are still written.
 */
#include "game/platform/TraceFields.h"

#include "engine/Engine.h"

#include <algorithm>
#include <exception>

void TraceFields::Register(std::string name, Provider provider) {
    // An empty provider removes the field, so FillOne never calls an empty function.
    if (!provider) {
        Unregister(name);
        return;
    }
    for (auto& f : _fields)
        if (f.name == name) {
            f.provider = std::move(provider);
            // A new provider starts clean: its first failure is logged even if the old one had
            // failed. The field keeps its place in the order.
            f.failed = false;
            return;
        }
    _fields.push_back({std::move(name), std::move(provider)});
}

void TraceFields::Unregister(std::string_view name) {
    std::erase_if(_fields, [&](const Field& f) { return f.name == name; });
}

bool TraceFields::Has(std::string_view name) const {
    return std::any_of(_fields.begin(), _fields.end(), [&](const Field& f) { return f.name == name; });
}

void TraceFields::Fill(nlohmann::ordered_json& line) {
    // A copy of the providers: one may register or unregister fields while it runs.
    const std::vector<Field> fields = _fields;
    for (const Field& f : fields) FillOne(line, f);
}

void TraceFields::Fill(nlohmann::ordered_json& line, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        auto it = std::find_if(_fields.begin(), _fields.end(), [&](const Field& f) { return f.name == name; });
        if (it == _fields.end()) continue;
        // Copied because the provider may change _fields while it runs, which would leave the
        // iterator dangling.
        const Field field = *it;
        FillOne(line, field);
    }
}

void TraceFields::FillOne(nlohmann::ordered_json& line, const Field& f) {
    try {
        // The right side is evaluated first, so a provider that throws leaves no empty key in the
        // line.
        line[f.name] = nlohmann::ordered_json(f.provider());
    } catch (const std::exception& e) {
        // f is a copy, so the failure is marked on the live entry, found again by name.
        for (auto& mine : _fields)
            if (mine.name == f.name && !mine.failed) {
                mine.failed = true;
                if (engine::Engine* eng = engine::Engine::Current())
                    eng->GetLog().Error("Trace field '{}' left out: {}", f.name, e.what());
            }
    }
}
