#pragma once
// StoredCount: reads a stored counter (keys held, levels counted, wins towards a gift). A saved
// value that is not a whole number, or lies outside 0..max, is outside input (an edited or
// damaged save): it reads as the nearest sound value, with one warning naming the key.

#include <string_view>

namespace engine {
class Engine;
}

// The counter under `key` (0 when absent), within 0..max.
int ReadStoredCount(engine::Engine& engine, std::string_view key, int max, std::string_view owner);
