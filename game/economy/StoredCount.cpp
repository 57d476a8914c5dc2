/*
 * Turns a stored integer into a counter within the caller's range, logging a warning whenever the
 * stored value cannot be used as it is.
 */
#include "game/economy/StoredCount.h"

#include "engine/Engine.h"

#include <algorithm>

int ReadStoredCount(engine::Engine& engine, std::string_view key, int max, std::string_view owner) {
    const engine::KeyValueStore& store = engine.GetStore();
    const auto type = store.TypeOf(key);
    if (!type) return 0;
    if (*type != engine::KeyValueStore::ValueType::Int) {
        engine.GetLog().Warning("{}: the stored \"{}\" is not a whole number; counting from 0", owner, key);
        return 0;
    }
    const int stored = store.GetInt(key, 0);
    // With max 5, a stored 9 gives 5 and -2 gives 0. The store is only read, so the old value
    // stays there. max must not be negative, since clamp needs ordered bounds.
    const int used = std::clamp(stored, 0, max);
    if (used != stored) engine.GetLog().Warning("{}: the stored \"{}\" = {} is outside 0..{}; using {}", owner, key, stored, max, used);
    return used;
}
