/*
 * Queues one draw item without a mesh that points back at the component, or none when the text is
 * empty.
 */
#include "engine/render/TextMesh.h"

#include "engine/scene/SceneObject.h"

namespace engine {

TextMesh::TextMesh(SceneObject& owner) : RenderComponent(owner) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
    sortingOrder = 10;
}

void TextMesh::CollectDraws(const RenderView&, std::vector<DrawItem>& out) {
    if (text.empty()) return;
    DrawItem d = MakeItem(nullptr, GetTransform().LocalToWorldMatrix());
    // The item borrows this component, so it must be used before the component is destroyed.
    d.text = this;
    d.tint = color;
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
