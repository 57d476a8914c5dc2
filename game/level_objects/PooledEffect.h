#pragma once
// PooledEffect: makes a pooled effect play again each time it goes live. A pooled object is
// awoken once; every later use only enables it, so the bursts restart here (OnEnable): every
// ParticleSystem of the object and its children is cleared and plays its burst. Optionally the
// object grows from `GrowFrom` to `GrowTo` (local scale) over `GrowTime` seconds, and with
// `FadeOut` its mesh renderers fade to transparent over the same time (a quick shock sphere).
//
//   {"type": "PooledEffect", "GrowFrom": [0.2, 0.2, 0.2], "GrowTo": [3, 3, 3], "GrowTime": 0.35,
//    "FadeOut": true}
//
// Give the particle systems "PlayOnAwake": false, or the first use bursts twice.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <vector>

class PooledEffect : public engine::Component {
public:
    using Component::Component;

    engine::Vector3 GrowFrom{1, 1, 1};
    engine::Vector3 GrowTo{1, 1, 1};
    float GrowTime = 0;  // 0: no growth
    bool FadeOut = false;

    void OnEnable() override;
    void Update() override;

    // Times it went live (for tests and diagnostics).
    int PlayCount() const { return _plays; }

private:
    void ApplyGrowth(float t);

    float _age = 0;
    int _plays = 0;
    std::vector<float> _baseAlpha;  // per mesh renderer, as authored
};
