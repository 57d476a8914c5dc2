#pragma once
// LineColor: one colour band of the aiming line: drags weaker than `maxDis` (drag strength,
// 0..4) draw in `color`.

#include "engine/math/Math.h"

struct LineColor {
    float maxDis = 0;
    engine::Color color = engine::Color::White();
};
