#include "engine/render/TrailRenderer.h"

#include "engine/Engine.h"

namespace engine {

TrailRenderer::TrailRenderer(SceneObject& owner) : RenderComponent(owner), _mesh(std::make_shared<Mesh>("Trail")) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

void TrailRenderer::LateUpdate() {
    const double now = GetEngine().GetClock().TimePrecise();
    while (!_points.empty() && now - _points.front().born > static_cast<double>(time)) _points.pop_front();
    if (!emitting) return;
    const Vector3 p = GetTransform().Position();
    if (!math::IsFinite(p)) return;
    if (_points.empty() || glm::length(p - _points.back().position) >= minVertexDistance) _points.push_back({p, now});
}

void TrailRenderer::CollectDraws(const RenderView& view, std::vector<DrawItem>& out) {
    // Newest first so the start width sits at the object.
    std::vector<Vector3> pts;
    pts.push_back(GetTransform().Position());
    for (auto it = _points.rbegin(); it != _points.rend(); ++it)
        if (glm::length(it->position - pts.back()) > 1e-5f) pts.push_back(it->position);
    BuildRibbon(*_mesh, pts, view, startWidth, endWidth, startColor, endColor, LineTextureMode::Stretch);
    if (_mesh->Triangles().empty()) return;
    DrawItem d = MakeItem(_mesh, Matrix4(1));
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
