#pragma once

#include <cstdint>

// What a chest or a challenge gives. The two skin members have the numbers of ESkinType's
// members, so award code converts between them by number.
enum class EBoxAwardType : std::int32_t {
    BallSkin = 0,
    TailSkin = 1,
    Diamond = 2,
};
