#include "engine/scene/PrefabCache.h"

namespace engine {

Result<std::shared_ptr<const Prefab>> PrefabCache::Get(const std::string& file, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (auto it = _entries.find(file); it != _entries.end() && it->second.text == text) return it->second.prefab;
    }
    // Parsed outside the lock: two threads may parse the same file once each, never wait on
    // each other's parse.
    auto parsed = Prefab::Parse(text, file);
    if (!parsed) return Result<std::shared_ptr<const Prefab>>::Fail(parsed.Error());
    auto prefab = std::make_shared<const Prefab>(std::move(parsed.Value()));
    std::lock_guard<std::mutex> lock(_mutex);
    ++_parses;
    _entries[file] = Entry{text, prefab};
    return prefab;
}

std::size_t PrefabCache::Size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}

std::size_t PrefabCache::Parses() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _parses;
}

}  // namespace engine
