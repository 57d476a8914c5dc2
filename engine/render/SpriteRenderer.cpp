/*
 * Turns a sprite, its tint and its flips into one draw item per call. The quad mesh is made once
 * and stays unchanged; size and flips go into the model matrix, and the sprite travels in the
 * material.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

SpriteRenderer::SpriteRenderer(SceneObject& owner)
    : RenderComponent(owner), _quad(Mesh::CreatePrimitive(PrimitiveType::Quad)) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

Vector2 SpriteRenderer::Size() const {
    if (!sprite || pixelsPerUnit <= 0) return {1, 1};
    // A 200 x 50 pixel sprite at 100 pixels per unit gives 2 x 0.5 units.
    return {static_cast<float>(sprite->Width()) / pixelsPerUnit, static_cast<float>(sprite->Height()) / pixelsPerUnit};
}

void SpriteRenderer::CollectDraws(const RenderView&, std::vector<DrawItem>& out) {
    const Vector2 s = Size();
    const Matrix4 model = GetTransform().LocalToWorldMatrix() *
                          glm::scale(Matrix4(1), Vector3(s.x * (flipX ? -1.0f : 1.0f), s.y * (flipY ? -1.0f : 1.0f), 1));
    DrawItem d = MakeItem(_quad, model);
    d.tint = color;
    // A single flip reverses the quad's winding, so back-face culling would hide it.
    d.doubleSided = true;
    if (sprite) {
        // The sprite becomes the texture of a per-renderer copy of the material.
        if (!material) material = std::make_shared<Material>(ShaderKind::Unlit);
        if (material->texture != sprite) {
            material = std::make_shared<Material>(*material);
            material->texture = sprite;
        }
        d.material = material;
    }
    out.push_back(std::move(d));
}

}  // namespace engine
