/*
 * Turns a list of points into a flat ribbon mesh turned towards the camera and submits it as one
 * draw item. Each collect copies the points, brings them to world space if needed and rebuilds the
 * component's single mesh, because the ribbon's shape depends on the view position. LastMesh
 * therefore shows only the latest view's ribbon.
 */
#include "engine/render/LineRenderer.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {

void BuildRibbon(Mesh& mesh, const std::vector<Vector3>& pts, const RenderView& view, float startWidth, float endWidth,
                 const Color& startColor, const Color& endColor, LineTextureMode mode) {
    // Clearing comes first so that fewer than two points leave an empty mesh, which CollectDraws
    // tests for.
    mesh.Clear();
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    const float total = along.back();
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<std::uint32_t> idx;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The tangent averages both neighbouring segments so the ribbon bends without gaps.
        Vector3 t = (i + 1 < pts.size() ? pts[i + 1] - pts[i] : Vector3(0)) + (i > 0 ? pts[i] - pts[i - 1] : Vector3(0));
        // Coincident points, or a line doubling back on itself, cancel to a zero tangent that
        // normalize could not handle.
        if (glm::length(t) < 1e-9f) t = Vector3(1, 0, 0);
        t = glm::normalize(t);
        Vector3 toCam = view.position - pts[i];
        Vector3 side = glm::cross(t, toCam);
        // The cross product vanishes when the line points straight at the camera, so the view's up
        // vector, then a fixed axis, stands in.
        if (glm::length(side) < 1e-6f) side = glm::cross(t, view.up);
        if (glm::length(side) < 1e-6f) side = Vector3(0, 0, 1);
        side = glm::normalize(side);
        // Points at x = 0, 1, 4 give f = 0, 0.25, 1, while Tile uses u = 0, 1, 4. Zero total
        // length keeps f at 0.
        const float f = total > 0 ? along[i] / total : 0;
        const float w = math::Lerp(startWidth, endWidth, f) * 0.5f;
        const Color c = Color::Lerp(startColor, endColor, f);
        const float u = mode == LineTextureMode::Tile ? along[i] : f;
        const Vector3 normal = glm::length(toCam) > 0 ? glm::normalize(toCam) : Vector3(0, 1, 0);
        v.push_back(pts[i] - side * w);
        v.push_back(pts[i] + side * w);
        uv.push_back({u, 0});
        uv.push_back({u, 1});
        n.push_back(normal);
        n.push_back(normal);
        col.push_back(c);
        col.push_back(c);
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(2 * (i - 1));
            // Point i owns vertices 2i and 2i + 1, so the first segment yields triangles 0, 2, 3
            // and 0, 3, 1.
            idx.insert(idx.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
        }
    }
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(n));
    mesh.SetUVs(std::move(uv));
    mesh.SetColors(std::move(col));
    mesh.SetTriangles(std::move(idx));
    mesh.RecalculateBounds();
}

LineRenderer::LineRenderer(SceneObject& owner) : RenderComponent(owner), _mesh(std::make_shared<Mesh>("Line")) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

// An index out of range is ignored; the list grows only through SetPositionCount or SetPositions.
void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && static_cast<std::size_t>(index) < _positions.size()) _positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < _positions.size()) return _positions[static_cast<std::size_t>(index)];
    return Vector3(0);
}

void LineRenderer::CollectDraws(const RenderView& view, std::vector<DrawItem>& out) {
    std::vector<Vector3> world = _positions;
    if (!useWorldSpace)
        for (auto& p : world) p = GetTransform().TransformPoint(p);
    BuildRibbon(*_mesh, world, view, startWidth, endWidth, startColor, endColor, textureMode);
    if (_mesh->Triangles().empty()) return;
    // The vertices are already in world space, hence the identity matrix.
    DrawItem d = MakeItem(_mesh, Matrix4(1));
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
