/*
 * Turns a stored value into an on/off switch and back, with only a stored integer 0 reading as
 * off.
 */
#include "game/platform/StoredSwitch.h"

#include "engine/Engine.h"

bool ReadStoredSwitch(engine::Engine& engine, std::string_view key) {
    const engine::KeyValueStore& store = engine.GetStore();
    const auto type = store.TypeOf(key);
    // A key never set is the normal first run, so it reads as on without a warning.
    if (!type) return true;
    if (*type != engine::KeyValueStore::ValueType::Int) {
        engine.GetLog().Warning("Stored switch \"{}\" holds a {}, not 0 or 1; read as on", key,
                                engine::KeyValueStore::TypeName(*type));
        return true;
    }
    // 0 gives off and 1 gives on; 7 gives on with a warning, and the 7 stays stored.
    const int value = store.GetInt(key, 1);
    if (value == 0) return false;
    if (value != 1) engine.GetLog().Warning("Stored switch \"{}\" = {} is neither 0 nor 1; read as on", key, value);
    return true;
}

void WriteStoredSwitch(engine::Engine& engine, std::string_view key, bool on) { engine.GetStore().SetInt(key, on ? 1 : 0); }
