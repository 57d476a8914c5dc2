#pragma once
// An on/off switch kept in the store as 1 or 0 (sound, music, vibration). A key not yet set
// reads as on; any other stored value (another number, or not a number at all) reads as on
// too, with one warning naming the key and the value, and the store is left as it was until
// the player sets the switch.

#include <string_view>

namespace engine {
class Engine;
}

bool ReadStoredSwitch(engine::Engine& engine, std::string_view key);
void WriteStoredSwitch(engine::Engine& engine, std::string_view key, bool on);
