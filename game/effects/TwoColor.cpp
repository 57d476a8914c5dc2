/*
 * Compares two colours component by component, alpha included; 0.5 and 0.5005 count as equal.
 */
#include "game/effects/TwoColor.h"

#include <cmath>

bool TwoColor::ColorEquals(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance && std::fabs(a.a - b.a) <= kTolerance;
}
