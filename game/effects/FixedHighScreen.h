#pragma once
// FixedHighScreen: on very tall screens (height / width above 2) moves its UI rectangle
// 40 canvas units down at start, clear of a notch.

#include "engine/scene/Component.h"

class FixedHighScreen : public engine::Component {
public:
    using Component::Component;
    void Start() override;

    static constexpr float kTallRatio = 2.0f;
    static constexpr float kShift = 40.0f;  // canvas units
};
