#pragma once
// Mesh: triangle geometry kept on the CPU (positions, normals, texture coordinates, optional
// vertex colours, indices). The GL renderer uploads a mesh when its `Version()` changes, so a
// mesh rebuilt every frame (the force band) costs one upload per frame and nothing else.
//
// Built-in shapes are unit sized and centred on the origin, like the usual engine primitives:
// box 1 x 1 x 1, sphere diameter 1, cylinder diameter 1 and height 2, capsule diameter 1 and
// height 2, plane 10 x 10 in XZ facing +y, cone diameter 1 and height 1, torus radii 0.5/0.2.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Cone, Torus, Quad };

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half size per axis
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

    // Empties the mesh (the band is cleared when no longer drawn).
    void Clear();
    void SetVertices(std::vector<Vector3> v) { _vertices = std::move(v); Touch(); }
    void SetNormals(std::vector<Vector3> n) { _normals = std::move(n); Touch(); }
    void SetUVs(std::vector<Vector2> uv) { _uvs = std::move(uv); Touch(); }
    void SetColors(std::vector<Color> c) { _colors = std::move(c); Touch(); }
    void SetTriangles(std::vector<std::uint32_t> t) { _indices = std::move(t); Touch(); }
    // Copies the arrays into the storage the mesh already holds, so a mesh rebuilt every frame
    // (the force band) allocates nothing once warm. Vertex colours are dropped.
    void Assign(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                const std::vector<Vector2>& uvs, const std::vector<std::uint32_t>& triangles) {
        _vertices.assign(vertices.begin(), vertices.end());
        _normals.assign(normals.begin(), normals.end());
        _uvs.assign(uvs.begin(), uvs.end());
        _colors.clear();
        _indices.assign(triangles.begin(), triangles.end());
        Touch();
    }
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Vector2>& UVs() const { return _uvs; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<std::uint32_t>& Triangles() const { return _indices; }
    const Bounds& GetBounds() const { return _bounds; }
    std::size_t VertexCount() const { return _vertices.size(); }

    // Why the mesh cannot be drawn (an index out of range, attribute counts that differ from
    // the vertex count, a triangle list not a multiple of 3), or empty when it can.
    std::string Validate() const;

    // Bumped by every change; the renderer re-uploads when it differs from what it has.
    std::uint64_t Version() const { return _version; }

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // "Box", "Sphere", ... (case as written); nothing for an unknown name.
    static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

private:
    void Touch() { ++_version; }

    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    std::uint64_t _version = 1;
};

}  // namespace engine
