#pragma once
// TwoColor: the (from, to) colour pair a fade is prepared for. Two pairs are equal when every
// component of both colours differs by at most kTolerance (1e-3). That is not an equivalence
// a hash can follow, so every pair hashes alike; GradientByMat searches its few pairs linearly.

#include "engine/math/Math.h"

#include <cstddef>
#include <functional>

struct TwoColor {
    engine::Color color1;  // from
    engine::Color color2;  // to

    static constexpr float kTolerance = 1e-3f;

    static bool ColorEquals(const engine::Color& a, const engine::Color& b);
    friend bool operator==(const TwoColor& a, const TwoColor& b) {
        return ColorEquals(a.color1, b.color1) && ColorEquals(a.color2, b.color2);
    }
};

template <>
struct std::hash<TwoColor> {
    std::size_t operator()(const TwoColor&) const noexcept { return 0; }
};
