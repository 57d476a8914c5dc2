#pragma once
// DrawForce: the slingshot band from the ball to the cursor circle while the player drags,
// wide at the ball, pinched in the middle and narrower at the cursor. Rebuilt every aiming
// frame from two smooth edge curves (Bézier paths through three anchors each, in the x-z plane
// of the band object, which stays at the origin) into one mesh: an open strip of quads whose
// texture v runs 0..1 from the ball to the cursor.
//
// One per engine, on the root object "ForceMesh" made by the first Init. The sample buffers
// and the mesh arrays are kept between frames.

#include "engine/math/BezierPath.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

class DrawForce : public engine::Component {
public:
    using engine::Component::Component;

    // Creates "ForceMesh" with the band once per engine and answers it (later calls answer the
    // existing one and keep its material).
    static DrawForce* Init(std::shared_ptr<engine::Material> material);
    static DrawForce* Instance();

    // Rebuilds the band from `start` to `end`, half as wide as `startRadius` at the start and
    // `endRadius` at the end (world units). A band of no length is cleared instead.
    void SetPosition1(const engine::Vector3& start, const engine::Vector3& end, float startRadius, float endRadius);
    // Empties the band mesh.
    void Clear();

    // The band's mesh and renderer (made at Start, or by the first SetPosition1 before it).
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }
    engine::MeshRenderer* Renderer() const;

    std::shared_ptr<engine::Material> mat;
    std::array<engine::Vector3, 3> point1{};  // edge 1 anchors: ball, middle, cursor
    std::array<engine::Vector3, 3> point2{};  // edge 2 anchors
    std::vector<engine::PathSample> path1;     // the sampled edges
    std::vector<engine::PathSample> path2;
    float pointSpace = 0.01f;  // world units between samples along an edge

    void Start() override;
    void OnDestroy() override;

private:
    void CreateMesh();
    void SetRoadMesh2();

    std::shared_ptr<engine::Mesh> _mesh;
    engine::ObjectRef<engine::MeshRenderer> _meshRender;
    engine::BezierPath _curve;
    // Reused between frames so a rebuild allocates nothing once warm.
    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Vector3> _normals;
    std::vector<engine::Vector2> _uvs;
    std::vector<std::uint32_t> _triangles;
    // What the mesh was last built from (both edges' anchors in the band's space, the spacing)
    // and the mesh's version right after: the same again rebuilds nothing.
    bool _built = false;
    std::array<engine::Vector3, 6> _builtAnchors{};
    float _builtSpacing = 0;
    std::uint64_t _builtVersion = 0;
};
