#pragma once
// How a skin is obtained: bought with diamonds, or won from chests and boxes.

#include <cstdint>

enum class EGetSkinWay : std::int32_t {
    Diamond = 1,
    Box = 2,
};
