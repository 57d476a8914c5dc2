#pragma once
// GradientByMat: precomputed colour fades. A fade from one colour to another is a short list of
// pooled material copies, one per step, shared by every target with the same colour pair.
// Targets prepare their fade when they wake at level start and begin it when hit; the level
// manager releases every list at each level load (RecycleMats).
//
// On an object in Prefabs/Main:
//   {"type": "GradientByMat", "OriginMat": "Materials/...", "FramePerSecond": 15}
// Without "OriginMat" the pooled materials are copies of a plain white lit material.

#include "engine/math/Math.h"
#include "game/core/MonoSingleton.h"
#include "game/effects/TwoColor.h"
#include "game/level_objects/MaterialPool.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class GradientByMat : public MonoSingleton<GradientByMat> {
public:
    using MonoSingleton::MonoSingleton;

    std::shared_ptr<engine::Material> OriginMat;  // none: a white lit material
    int FramePerSecond = 15;

    // Queues `go` for a GradientObj (unless queued) and builds the (from, to) fade if missing.
    void PrepareGradient(engine::SceneObject& go, const engine::Color& from, const engine::Color& to, float time);
    // Starts the fade on the renderer's object, adding its GradientObj at once when missing.
    void BeginGradient(engine::MeshRenderer& renderer, const engine::Color& from, const engine::Color& to, float time);
    // The prepared list for the pair, or null. Valid until RecycleMats.
    const std::vector<std::shared_ptr<engine::Material>>* GetGradientList(const engine::Color& from,
                                                                          const engine::Color& to) const;
    // Every prepared material back to the pool; no fades and no queue afterwards.
    void RecycleMats();

    void Init() override;
    void Update() override;

    bool IsQueued(const engine::SceneObject& go) const;
    std::size_t QueueCount() const { return _needToAddComp.size(); }
    std::size_t GradientCount() const { return GradientMap.size(); }
    MaterialPool* Pool() const { return _materialPool.get(); }

    static constexpr int kPoolCapacity = 20;
    static constexpr int kAddsPerFrame = 3;

private:
    using MatList = std::vector<std::shared_ptr<engine::Material>>;
    // Few pairs per level and no usable hash: searched linearly. A deque, so a list handed out
    // stays where it is while more pairs are prepared.
    std::deque<std::pair<TwoColor, MatList>> GradientMap;
    std::unique_ptr<MaterialPool> _materialPool;
    std::vector<engine::ObjectRef<engine::SceneObject>> _needToAddComp;
};
