#pragma once
// TrailRenderer: a ribbon behind a moving object. Each LateUpdate the object's position is
// added when it moved at least `minVertexDistance` from the last point; points older than
// `time` seconds of game time are dropped. `Clear()` forgets the trail (a ball put back).
//
// The colour runs from `startColor` at the head to `endColor` at the tail, or, when
// `colorKeys` is set, through those keys (t = 0 at the head, 1 at the tail; linear between
// keys, the first and last key held beyond their ends). A `texture` is drawn along the trail,
// u running along its length (once over the whole trail, or once per world unit with `tile`),
// tinted by the colour; `additive` adds the trail's light instead of blending it over.

#include "engine/render/LineRenderer.h"

#include <deque>
#include <vector>

namespace engine {

class TrailRenderer : public RenderComponent {
public:
    explicit TrailRenderer(SceneObject& owner);

    void LateUpdate() override;
    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    void Clear() { _points.clear(); }
    std::size_t PointCount() const { return _points.size(); }
    Vector3 PointAt(std::size_t i) const { return i < _points.size() ? _points[i].position : Vector3(0); }

    float time = 0.5f;               // seconds a point lives
    float minVertexDistance = 0.1f;  // world units
    float startWidth = 0.3f, endWidth = 0;
    Color startColor = Color::White(), endColor{1, 1, 1, 0};
    bool emitting = true;

    struct ColorKey {
        float t = 0;  // 0 at the head, 1 at the tail
        Color color = Color::White();
    };
    std::vector<ColorKey> colorKeys;  // sorted by t; empty: startColor..endColor
    std::shared_ptr<Texture> texture;  // none: plain colour
    bool tile = false;                 // texture once per world unit instead of once per trail
    bool additive = false;

    // The colour at `t` along the trail (0 head, 1 tail).
    Color ColorAt(float t) const;

private:
    std::shared_ptr<Material> DrawMaterial();

    struct Point {
        Vector3 position;
        double born;
    };
    std::deque<Point> _points;  // oldest first
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _drawMaterial;  // material plus texture and blending, when either is set
    std::shared_ptr<Material> _drawSource;    // the material it was copied from
};

}  // namespace engine
