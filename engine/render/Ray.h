#pragma once
// Ray: an origin and a unit direction in world space.

#include "engine/math/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
