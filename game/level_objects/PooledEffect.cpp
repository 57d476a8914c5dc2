/*
 * Restarts the particles and the growth each time the object is enabled, then lets Update advance
 * the growth until GrowTime is reached.
 */
#include "game/level_objects/PooledEffect.h"

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>

void PooledEffect::OnEnable() {
    ++_plays;
    _age = 0;
    for (engine::ParticleSystem* ps : GetObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->Clear();
        ps->Play();
    }
    // Alphas are stored once, on the first fading use, because by the next one the materials hold
    // faded values.
    if (FadeOut && _baseAlpha.empty())
        for (engine::MeshRenderer* mr : GetObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            _baseAlpha.push_back(mr->material ? mr->material->color.a : 1.0f);
    ApplyGrowth(GrowTime > 0 ? 0.0f : 1.0f);
}

void PooledEffect::Update() {
    if (!(GrowTime > 0) || _age >= GrowTime) return;
    _age += GetEngine().GetClock().DeltaTime();
    ApplyGrowth(std::min(1.0f, _age / GrowTime));
}

// At t = 0.5 the eased value is 0.75, so growth from 0.2 to 3 stands at 2.3, while alpha, not
// eased, is at half its base.
void PooledEffect::ApplyGrowth(float t) {
    if (GrowTime > 0) {
        const float eased = 1 - (1 - t) * (1 - t);  // out-quad: fast start, soft end
        GetTransform().SetLocalScale(GrowFrom + (GrowTo - GrowFrom) * eased);
    }
    if (!FadeOut) return;
    std::size_t i = 0;
    for (engine::MeshRenderer* mr : GetObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const float base = i < _baseAlpha.size() ? _baseAlpha[i] : 1.0f;
        ++i;
        if (mr->material) mr->material->color.a = base * (1 - t);
    }
}
