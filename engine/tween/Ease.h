#pragma once
// Ease: the shape of a tween's progress over time. The curves are tweeny's (Penner's
// equations); tweeny stays out of this header.

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,          // overshoot by ~10 % (s = 1.70158)
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,  // period 0.3 of the duration
};

// The eased fraction at `t` (0..1, clamped). Exactly 0 at t <= 0 and exactly 1 at t >= 1, so a
// tween lands on its end values; Back and Elastic leave 0..1 in between.
float EaseValue(Ease ease, float t);

const char* ToString(Ease ease);

}  // namespace engine
