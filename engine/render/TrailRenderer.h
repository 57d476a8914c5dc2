#pragma once
// TrailRenderer: a ribbon behind a moving object. Each LateUpdate the object's position is
// added when it moved at least `minVertexDistance` from the last point; points older than
// `time` seconds of game time are dropped. `Clear()` forgets the trail (a ball put back).

#include "engine/render/LineRenderer.h"

#include <deque>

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

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::deque<Point> _points;  // oldest first
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
