/*
 * Adds one draw item at the object's transform, or nothing without a mesh or triangles.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void MeshRenderer::CollectDraws(const RenderView&, std::vector<DrawItem>& out) {
    if (!mesh || mesh->Triangles().empty()) return;
    out.push_back(MakeItem(mesh, GetTransform().LocalToWorldMatrix()));
}

}  // namespace engine
