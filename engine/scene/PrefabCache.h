#pragma once
// PrefabCache: parsed prefabs shared by the engines of one process. The level solver boots the
// same game scene for every play it judges; with a cache the prefab files are still read each
// time, but parsed once. An entry is keyed by the file and its exact text, so a file whose bytes
// changed is parsed again and the answer is always that of a fresh parse.
//
// The owner (a tool) hands one cache to each engine it makes (EngineOptions::prefabCache);
// engines without one parse for themselves. Thread-safe; what it hands out is immutable.

#include "engine/core/Result.h"
#include "engine/scene/Prefab.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

class PrefabCache {
public:
    // The prefab of `text` read from `file`: the one parsed earlier from the same text, or a
    // new parse (a parse error is answered, not kept).
    Result<std::shared_ptr<const Prefab>> Get(const std::string& file, const std::string& text);

    std::size_t Size() const;
    std::size_t Parses() const;

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const Prefab> prefab;
    };
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::size_t _parses = 0;
};

}  // namespace engine
