#pragma once
// BallPathPoint: one predicted contact of the aimed ball: where its centre will be (`point`)
// and the unit direction it leaves in (`dir`; the zero vector when the path ends on a body
// that is not a wall).

#include "engine/math/Math.h"

struct BallPathPoint {
    engine::Vector3 point{0};
    engine::Vector3 dir{0};
};
