#pragma once

#include <cstdint>

// The shop's tabs.
enum class EShopUIType : std::int32_t {
    Ball = 0,
    Tail = 1,
    Box = 2,
};
