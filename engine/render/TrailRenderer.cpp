/*
 * Records where the object has been and draws that path as a ribbon. LateUpdate drops expired
 * points and adds new ones; CollectDraws rebuilds the mesh from the live position and the stored
 * points, recolours it when colour keys are set, and takes its material from DrawMaterial. Points
 * are in world space, so the trail stays behind when the object moves.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/Engine.h"

#include <algorithm>

namespace engine {

TrailRenderer::TrailRenderer(SceneObject& owner) : RenderComponent(owner), _mesh(std::make_shared<Mesh>("Trail")) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

Color TrailRenderer::ColorAt(float t) const {
    if (colorKeys.empty()) return Color::Lerp(startColor, endColor, std::clamp(t, 0.0f, 1.0f));
    if (t <= colorKeys.front().t) return colorKeys.front().color;
    for (std::size_t i = 1; i < colorKeys.size(); ++i) {
        const ColorKey& a = colorKeys[i - 1];
        const ColorKey& b = colorKeys[i];
        // The first key at or beyond t closes the segment. With keys at 0 and 0.5, t = 0.25 blends
        // them half and half.
        if (t <= b.t) return b.t > a.t ? Color::Lerp(a.color, b.color, (t - a.t) / (b.t - a.t)) : b.color;
    }
    return colorKeys.back().color;
}

void TrailRenderer::LateUpdate() {
    if (!GetEngine().Options().effects) return;
    const double now = GetEngine().GetClock().TimePrecise();
    while (!_points.empty() && now - _points.front().born > static_cast<double>(time)) _points.pop_front();
    // Expiry runs before this test, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const Vector3 p = GetTransform().Position();
    // A NaN stored as the first point would make the distance test below fail until that point
    // expired.
    if (!math::IsFinite(p)) return;
    if (_points.empty() || glm::length(p - _points.back().position) >= minVertexDistance) _points.push_back({p, now});
}

std::shared_ptr<Material> TrailRenderer::DrawMaterial() {
    if (!texture && !additive) return material;
    // A copy of our own: the authored material may be shared with other renderers.
    const bool add = additive || (material && material->additive);
    // The copy is cached and rebuilt only when the source material, the texture or the additive
    // flag differs.
    if (!_drawMaterial || _drawSource != material || _drawMaterial->texture != texture || _drawMaterial->additive != add) {
        _drawMaterial = std::make_shared<Material>(material ? *material : Material(ShaderKind::Unlit));
        _drawMaterial->texture = texture;
        _drawMaterial->transparent = true;
        _drawMaterial->additive = add;
        _drawSource = material;
    }
    return _drawMaterial;
}

void TrailRenderer::CollectDraws(const RenderView& view, std::vector<DrawItem>& out) {
    // Newest first so the start width sits at the object.
    std::vector<Vector3> pts;
    // The live position leads, so the ribbon reaches the object even between recorded points.
    // Near-coincident points are skipped because a segment without length has no direction.
    pts.push_back(GetTransform().Position());
    for (auto it = _points.rbegin(); it != _points.rend(); ++it)
        if (glm::length(it->position - pts.back()) > 1e-5f) pts.push_back(it->position);
    BuildRibbon(*_mesh, pts, view, startWidth, endWidth, startColor, endColor,
                tile ? LineTextureMode::Tile : LineTextureMode::Stretch);
    if (_mesh->Triangles().empty()) return;
    if (!colorKeys.empty()) {
        // The ribbon has two vertices per point; recolour them by their place along the trail.
        std::vector<float> along(pts.size(), 0);
        // Distance, not point index, sets the colour: points at 0, 1 and 4 units get t = 0, 0.25
        // and 1.
        for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
        const float total = along.back();
        std::vector<Color> colors;
        colors.reserve(pts.size() * 2);
        for (float a : along) {
            const Color c = ColorAt(total > 0 ? a / total : 0);
            colors.push_back(c);
            colors.push_back(c);
        }
        _mesh->SetColors(std::move(colors));
    }
    // The ribbon is already in world space, hence the identity matrix.
    DrawItem d = MakeItem(_mesh, Matrix4(1));
    d.material = DrawMaterial();
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
