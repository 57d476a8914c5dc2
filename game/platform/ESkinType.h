#pragma once
// ESkinType: the two kinds of skin, the ball's and the trail's. The numbers are shared with the
// chest awards (EBoxAwardType), which convert by number.
// (Belongs with the skins; kept here until they land, because analytics names the kinds.)

#include <cstdint>

enum class ESkinType : std::int32_t {
    Ball = 0,
    Tail = 1,
};
