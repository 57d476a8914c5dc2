/*
 * Builds lists of pooled materials per colour pair ahead of time, so starting a fade only looks
 * one up and hands it to the target's GradientObj. PrepareGradient must come before BeginGradient
 * for a pair, since the latter builds no list. Update works through the queue of targets a few per
 * frame, which spreads the cost of adding components. RecycleMats ends the cycle and empties both
 * the lists and the queue.
 */
#include "game/effects/GradientByMat.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/GradientObj.h"

#include <algorithm>
#include <cmath>

void GradientByMat::Init() {
    const engine::Material white(engine::ShaderKind::Lit, engine::Color::White());
    _materialPool = std::make_unique<MaterialPool>(OriginMat ? *OriginMat : white, kPoolCapacity);
}

bool GradientByMat::IsQueued(const engine::SceneObject& go) const {
    return std::any_of(_needToAddComp.begin(), _needToAddComp.end(), [&](const auto& ref) { return ref.Get() == &go; });
}

void GradientByMat::PrepareGradient(engine::SceneObject& go, const engine::Color& from, const engine::Color& to,
                                    float time) {
    if (!IsQueued(go)) _needToAddComp.emplace_back(&go);
    // The first caller's time fixes the number of steps for a pair; later callers share that list
    // whatever their time.
    if (GetGradientList(from, to)) return;
    if (!_materialPool) Init();
    // count steps, count + 1 materials. A zero, negative or broken duration (or step rate)
    // still gives a proper two-step fade instead of a division by zero.
    // In float, as authored: 15 x 0.4f is 6 steps, not 7.
    const float steps = std::ceil(static_cast<float>(FramePerSecond) * time);
    // The finite test comes before the cast, because converting infinity or NaN to int is
    // undefined. The cap of 1000 steps bounds the list for very long times.
    const int count = std::isfinite(steps) && steps >= 1 ? static_cast<int>(std::min(steps, 1000.0f)) : 1;
    MatList list;
    list.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        std::shared_ptr<engine::Material> mat = _materialPool->Spawn(true);
        // Dividing by count, not count + 1, makes the first material exactly `from` and the last
        // `to`; 6 steps give 7 materials.
        mat->color = engine::Color::Lerp(from, to, static_cast<float>(i) / static_cast<float>(count));
        list.push_back(std::move(mat));
    }
    GradientMap.emplace_back(TwoColor{from, to}, std::move(list));
}

void GradientByMat::BeginGradient(engine::MeshRenderer& renderer, const engine::Color& from, const engine::Color& to,
                                  float time) {
    engine::SceneObject& go = renderer.GetObject();
    GradientObj* obj = go.GetComponent<GradientObj>();
    if (!obj) {
        obj = go.AddComponent<GradientObj>();
        // Already served, so it must not use up one of Update's additions later.
        std::erase_if(_needToAddComp, [&](const auto& ref) { return ref.Get() == &go; });
    }
    // A pair that was not prepared passes null here, which GradientObj logs and ignores.
    obj->BeginGradient(&renderer, GetGradientList(from, to), time);
}

const std::vector<std::shared_ptr<engine::Material>>* GradientByMat::GetGradientList(const engine::Color& from,
                                                                                   const engine::Color& to) const {
    const TwoColor key{from, to};
    for (const auto& [pair, list] : GradientMap)
        if (pair == key) return &list;
    return nullptr;
}

void GradientByMat::RecycleMats() {
    if (_materialPool)
        for (auto& [pair, list] : GradientMap)
            for (auto it = list.rbegin(); it != list.rend(); ++it) _materialPool->Recycle(*it);
    // Pointers from GetGradientList die here; running fades go on with their own copies.
    GradientMap.clear();
    _needToAddComp.clear();
}

void GradientByMat::Update() {
    int added = 0;
    while (added < kAddsPerFrame && !_needToAddComp.empty()) {
        engine::SceneObject* go = _needToAddComp.front().Get();
        _needToAddComp.erase(_needToAddComp.begin());
        if (!go || go->IsDestroyRequested()) continue;  // gone meanwhile: costs nothing
        // The target may have got its component by another way while it waited.
        if (!go->GetComponent<GradientObj>()) go->AddComponent<GradientObj>();
        ++added;
    }
}
