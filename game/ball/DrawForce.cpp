/*
 * Turns a start point, an end point and two widths into a flat strip mesh. SetPosition1 derives
 * three anchors per edge and samples them into path1 and path2, and SetRoadMesh2 stitches the
 * samples into triangles. CreateMesh runs from both Start and SetPosition1 and does its work once,
 * so either may come first.
 */
#include "game/ball/DrawForce.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EngineInstance.h"

#include <algorithm>
#include <cmath>
#include <span>

DrawForce* DrawForce::Instance() { return EngineInstance<DrawForce>::Get(); }

namespace {
constexpr float kFloorClearance = 0.02f;
}  // namespace

DrawForce* DrawForce::Init(std::shared_ptr<engine::Material> material) {
    if (DrawForce* existing = Instance()) return existing;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    engine::SceneObject* obj = e->GetScene().CreateObject("ForceMesh");
    // The band is flat at y = 0 in its object's space; the object sits a hair above the
    // floor's top (y = 0) so the two do not fight in the depth buffer.
    obj->GetTransform().SetPosition({0, kFloorClearance, 0});
    auto* renderer = obj->AddComponent<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    if (!material) {
        e->GetLog().Warning("DrawForce: no band material; drawing the band translucent white");
        material = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, engine::Color{1, 1, 1, 0.6f});
        material->transparent = true;
    }
    renderer->material = material;
    auto* band = obj->AddComponent<DrawForce>();
    // The renderer took its copy above; moving the pointer any earlier would leave the renderer
    // without a material.
    band->mat = std::move(material);
    band->_meshRender = renderer;
    EngineInstance<DrawForce>::Set(band);
    return band;
}

engine::MeshRenderer* DrawForce::Renderer() const { return _meshRender.Get(); }

void DrawForce::Start() { CreateMesh(); }

void DrawForce::OnDestroy() { EngineInstance<DrawForce>::Release(this); }

void DrawForce::CreateMesh() {
    if (_mesh) return;
    _mesh = std::make_shared<engine::Mesh>("ForceMesh");
    // Init has already set this; the lookup covers a band added to an object without it.
    if (!_meshRender) _meshRender = GetObject().GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = _meshRender.Get()) r->mesh = _mesh;
}

void DrawForce::Clear() {
    // _built stays set, so the skip in SetPosition1 can tell an emptied mesh from a finished one
    // only by its version.
    if (_mesh) _mesh->Clear();
}

void DrawForce::SetPosition1(const engine::Vector3& start, const engine::Vector3& end, float startRadius,
                             float endRadius) {
    CreateMesh();
    const engine::Vector3 delta = end - start;
    const float length = glm::length(delta);
    // The negated comparison also rejects a NaN length, and the test must come before the division
    // by length below.
    if (!engine::math::IsFinite(start) || !engine::math::IsFinite(end) || !std::isfinite(startRadius) ||
        !std::isfinite(endRadius) || !(length > 1e-6f)) {
        Clear();
        return;
    }
    const engine::Vector3 along = delta / length;
    const engine::Vector3 side = glm::cross(along, engine::math::kUp);
    const engine::Vector3 middle = end - along * (length / 2);
    // With start (0,0,0), end (0,0,4) and radii 1 and 0.5, side is (-1,0,0) and the anchors are
    // (-1,0,0), (-0.25,0,2) and (-0.5,0,4); point2 mirrors them in x.
    point1 = {start + side * startRadius, middle + side * (endRadius / 2), end + side * endRadius};
    point2 = {start - side * startRadius, middle - side * (endRadius / 2), end - side * endRadius};

    // The edges are sampled in the band object's space (it stays at the origin).
    const engine::Matrix4 toLocal = GetTransform().WorldToLocalMatrix();
    std::array<engine::Vector3, 6> local{};
    for (std::size_t i = 0; i < 3; ++i) {
        local[i] = engine::Vector3(toLocal * engine::Vector4(point1[i], 1.0f));
        local[3 + i] = engine::Vector3(toLocal * engine::Vector4(point2[i], 1.0f));
    }
    // A finger held still asks for the band it already has.
    if (_built && local == _builtAnchors && pointSpace == _builtSpacing && _mesh->Version() == _builtVersion) return;
    // One curve object serves both edges, so edge 1 must be sampled before its anchors are
    // replaced.
    _curve.SetAnchors(std::span<const engine::Vector3>(local.data(), 3), true);
    _curve.Sample(pointSpace, path1);
    _curve.SetAnchors(std::span<const engine::Vector3>(local.data() + 3, 3), true);
    _curve.Sample(pointSpace, path2);
    SetRoadMesh2();
    _built = true;
    _builtAnchors = local;
    _builtSpacing = pointSpace;
    // Read after SetRoadMesh2 has changed the mesh, so that a later difference means the mesh was
    // touched since.
    _builtVersion = _mesh->Version();
}

void DrawForce::SetRoadMesh2() {
    // Both edges are mirror images and sample to the same count; should rounding ever give
    // one a point more, the strip stops at the shorter edge rather than reach unset vertices.
    const std::size_t n = std::min(path1.size(), path2.size());
    if (n < 2) {
        Clear();
        return;
    }
    _vertices.resize(2 * n);
    _normals.assign(2 * n, engine::math::kUp);
    _uvs.resize(2 * n);
    // n samples per edge make n - 1 quads of six indices: n = 3 gives 6 vertices and 12 indices.
    _triangles.resize((2 * n - 2) * 3);
    for (std::size_t i = 0; i < n; ++i) {
        _vertices[2 * i] = path1[i].position;
        _vertices[2 * i + 1] = path2[i].position;
        _uvs[2 * i] = {0, path1[i].time};
        _uvs[2 * i + 1] = {1, path2[i].time};
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto v = static_cast<std::uint32_t>(2 * i);
        // Even vertices lie on edge 1 and odd ones on edge 2; for i = 1 the triangles are 2,4,3
        // and 3,4,5, both wound the same way.
        std::uint32_t* tri = &_triangles[6 * i];
        tri[0] = v;
        tri[1] = v + 2;
        tri[2] = v + 1;
        tri[3] = v + 1;
        tri[4] = v + 2;
        tri[5] = v + 3;
    }
    _mesh->Clear();
    _mesh->Assign(_vertices, _normals, _uvs, _triangles);
    _mesh->RecalculateBounds();
}
