#pragma once
// CollisionColor: a piece that flashes another material when the ball strikes it. At creation
// it takes the first mesh renderer among the object and its children and remembers that
// renderer's material as Normal; a ball contact shows Collision, and 0.1 s after the last
// contact Normal is back. Without an authored Collision material it warns once and never
// flashes.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class CollisionColor : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float FlashSeconds = 0.1f;

    std::shared_ptr<engine::Material> Normal;
    std::shared_ptr<engine::Material> Collision;

    engine::MeshRenderer* Renderer() const { return _meshRenderer.Get(); }

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void BackToNormal();

    engine::ObjectRef<engine::MeshRenderer> _meshRenderer;
};
