#pragma once
// SpriteRenderer: a textured quad in the object's XY plane (facing -z), `pixelsPerUnit` texture
// pixels per world unit, tinted by `color`, alpha-blended. A missing sprite draws a plain
// 1 x 1 unit quad of the colour.

#include "engine/render/RenderComponent.h"

namespace engine {

class SpriteRenderer : public RenderComponent {
public:
    explicit SpriteRenderer(SceneObject& owner);
    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    // World size of the quad: the sprite's pixel size over `pixelsPerUnit`.
    Vector2 Size() const;

    std::shared_ptr<Texture> sprite;
    Color color = Color::White();
    float pixelsPerUnit = 100;
    bool flipX = false, flipY = false;

private:
    std::shared_ptr<Mesh> _quad;
};

}  // namespace engine
