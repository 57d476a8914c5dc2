#pragma once
// LineRenderer: a polyline drawn as a ribbon of `startWidth`..`endWidth` world units that
// faces the camera, coloured from `startColor` to `endColor`; with `TextureMode::Tile` the
// material's texture repeats once per world unit along the line (times the material tiling),
// with `Stretch` it spans the whole line once.

#include "engine/render/RenderComponent.h"

#include <vector>

namespace engine {

enum class LineTextureMode { Stretch, Tile };

// Builds a camera-facing ribbon through `points` into `mesh` (world space). Widths and colours
// are interpolated by the distance along the line.
void BuildRibbon(Mesh& mesh, const std::vector<Vector3>& points, const RenderView& view, float startWidth,
                 float endWidth, const Color& startColor, const Color& endColor, LineTextureMode mode);

class LineRenderer : public RenderComponent {
public:
    explicit LineRenderer(SceneObject& owner);

    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    void SetPositionCount(int n) { _positions.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    int PositionCount() const { return static_cast<int>(_positions.size()); }
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> p) { _positions = std::move(p); }
    const std::vector<Vector3>& Positions() const { return _positions; }
    // The ribbon of the last draw (empty before the first).
    const Mesh& LastMesh() const { return *_mesh; }

    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor = Color::White(), endColor = Color::White();
    bool useWorldSpace = true;
    int numCornerVertices = 0;  // kept for authored data; corners are mitred
    LineTextureMode textureMode = LineTextureMode::Stretch;

private:
    std::vector<Vector3> _positions;
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
