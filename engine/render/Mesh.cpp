/*
 * Derives normals and bounds for triangle meshes, checks that their arrays agree, and generates
 * the built-in shapes. CreatePrimitive fills a Builder with positions, normals, texture
 * coordinates and indices, and Finish moves these into a new Mesh and computes its bounds. Round
 * shapes are mostly swept from a profile by Lathe, with flat ends added by Cap. The generated
 * triangles wind counter-clockwise seen from the side their normals point to. Changes to the
 * drawable arrays bump the version through Touch, but bounds are refreshed only on request.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uvs.clear();
    _colors.clear();
    _indices.clear();
    _bounds = {};
    Touch();
}

// Smooth normals: each triangle adds its face normal to its three corners, and the sums are then
// normalised. The cross product is not normalised first, and its length is twice the triangle's
// area, so large triangles weigh more than slivers. Corners that share a position but not an index
// stay separate, which keeps a hard edge between them.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size(), Vector3(0));
    // Written as i + 2 < size because size - 2 would wrap round for an empty index list. One or
    // two leftover indices at the end are ignored.
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const auto a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // Works on a mesh that Validate would reject: a triangle with a bad index is skipped, not
        // read out of range.
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
        const Vector3 f = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, has no direction to
        // normalise. It gets straight up instead of a division by zero.
        v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
    }
    _normals = std::move(n);
    Touch();
}

// The setters leave the bounds alone, so call this after changing vertices, as Finish does. The
// version is not bumped, since the arrays to draw have not changed.
void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // The box starts inside out, so the first vertex replaces both corners. With x running from -1
    // to 3, the centre is 1 and the extent 2.
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.center = (lo + hi) * 0.5f;
    _bounds.extents = (hi - lo) * 0.5f;
}

// Reports the first problem found. Normals, texture coordinates and colours may each be missing,
// but when present must match the vertex count. A mesh with no indices passes.
std::string Mesh::Validate() const {
    const std::size_t n = _vertices.size();
    if (_indices.size() % 3 != 0)
        return fmt::format("mesh '{}': {} indices is not a whole number of triangles", _name, _indices.size());
    if (!_normals.empty() && _normals.size() != n)
        return fmt::format("mesh '{}': {} normals for {} vertices", _name, _normals.size(), n);
    if (!_uvs.empty() && _uvs.size() != n)
        return fmt::format("mesh '{}': {} texture coordinates for {} vertices", _name, _uvs.size(), n);
    if (!_colors.empty() && _colors.size() != n)
        return fmt::format("mesh '{}': {} colours for {} vertices", _name, _colors.size(), n);
    for (std::size_t i = 0; i < _indices.size(); ++i)
        if (_indices[i] >= n)
            return fmt::format("mesh '{}': index {} at {} is past the {} vertices", _name, _indices[i], i, n);
    return {};
}

namespace {

// Collects one shape. Add keeps the three vertex arrays the same length, so the index it returns
// is valid in each of them. Finish moves the arrays out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Add(Vector3 p, Vector3 nn, Vector2 t) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(t);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // a b c d counter-clockwise seen from the front
        idx.insert(idx.end(), {a, b, c, a, c, d});
    }
    // A surface of revolution around y: `profile` gives (radius, y, normal-radial, normal-y)
    // for rings from bottom to top.
    void Lathe(const std::vector<std::array<float, 4>>& profile, int segments) {
        // Indices are offset by what is already stored, so several parts can go into one shape.
        const auto base = static_cast<std::uint32_t>(v.size());
        const auto rings = profile.size();
        for (std::size_t r = 0; r < rings; ++r) {
            // Runs to `segments` inclusive: the last column repeats the first position with u = 1
            // instead of 0, so a texture does not run backwards across the seam. With 32 segments
            // a ring has 33 vertices.
            for (int s = 0; s <= segments; ++s) {
                const float a = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float ca = std::cos(a), sa = std::sin(a);
                const auto& p = profile[r];
                Vector3 nn(p[2] * ca, p[3], p[2] * sa);
                // The profile normal may have any length, as it is normalised here. At least two
                // rings are needed, because v is divided by rings - 1.
                const float len = glm::length(nn);
                Add({p[0] * ca, p[1], p[0] * sa}, len > 0 ? nn / len : Vector3(0, 1, 0),
                    {static_cast<float>(s) / static_cast<float>(segments),
                     static_cast<float>(r) / static_cast<float>(rings - 1)});
            }
        }
        const auto stride = static_cast<std::uint32_t>(segments + 1);
        for (std::uint32_t r = 0; r + 1 < rings; ++r)
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
                // a and b are neighbours on the lower ring, d and c the ones above them. The order
                // a, d, c then a, c, b faces away from the axis when the profile rises.
                const std::uint32_t a = base + r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
                idx.insert(idx.end(), {a, d, c, a, c, b});
            }
    }
    void Cap(float y, float radius, bool up, int segments) {
        const Vector3 nn(0, up ? 1.0f : -1.0f, 0);
        // A cap has its own vertices even where the wall already has a ring, because its normals
        // point along y and the rim must stay sharp.
        const std::uint32_t centre = Add({0, y, 0}, nn, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            Add({radius * std::cos(a), y, radius * std::sin(a)}, nn, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = centre + 1 + s, b = a + 1;
            // The angle runs from +x towards +z, which is clockwise seen from above, so the upper
            // cap swaps a and b to face up.
            if (up) idx.insert(idx.end(), {centre, b, a});
            else idx.insert(idx.end(), {centre, a, b});
        }
    }
    std::shared_ptr<Mesh> Finish(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        m->RecalculateBounds();
        return m;
    }
};

// Four vertices per face, 24 in total, since the three faces meeting at a corner need different
// normals.
void BoxFaces(Builder& b) {
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& nn : normals) {
        // Two tangents making (t1, t2, n) right-handed so the quad faces outwards.
        const Vector3 t1 = std::abs(nn.y) > 0.5f ? Vector3(0, 0, nn.y) : Vector3(-nn.z, 0, nn.x);
        const Vector3 t2 = glm::cross(nn, t1);
        const Vector3 c = nn * 0.5f;
        const auto a = b.Add(c - t1 * 0.5f - t2 * 0.5f, nn, {0, 0});
        const auto bb = b.Add(c + t1 * 0.5f - t2 * 0.5f, nn, {1, 0});
        const auto cc = b.Add(c + t1 * 0.5f + t2 * 0.5f, nn, {1, 1});
        const auto d = b.Add(c - t1 * 0.5f + t2 * 0.5f, nn, {0, 1});
        b.Quad(a, bb, cc, d);
    }
}

}  // namespace

// "Cube" and "Box" give the same type.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, PrimitiveType> kNames[] = {
        {"Box", PrimitiveType::Box},         {"Cube", PrimitiveType::Box},   {"Sphere", PrimitiveType::Sphere},
        {"Cylinder", PrimitiveType::Cylinder}, {"Capsule", PrimitiveType::Capsule}, {"Plane", PrimitiveType::Plane},
        {"Cone", PrimitiveType::Cone},       {"Torus", PrimitiveType::Torus}, {"Quad", PrimitiveType::Quad}};
    for (const auto& [n, t] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    Builder b;
    constexpr int kSeg = 32;
    switch (type) {
        case PrimitiveType::Box:
            BoxFaces(b);
            return b.Finish("Box");
        case PrimitiveType::Sphere: {
            std::vector<std::array<float, 4>> prof;
            constexpr int kRings = 16;
            for (int r = 0; r <= kRings; ++r) {
                // From the south pole to the north pole in 16 steps. The profile normal is the
                // position direction itself, as the sphere is centred on the origin.
                const float phi = -math::kPi / 2 + math::kPi * static_cast<float>(r) / kRings;
                prof.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            b.Lathe(prof, kSeg);
            return b.Finish("Sphere");
        }
        case PrimitiveType::Cylinder:
            b.Lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSeg);
            b.Cap(1, 0.5f, true, kSeg);
            b.Cap(-1, 0.5f, false, kSeg);
            return b.Finish("Cylinder");
        case PrimitiveType::Capsule: {
            // Two quarter circles of nine rings each, around y = -0.5 and y = 0.5. Both equator
            // rings are kept, and the strip Lathe puts between them is the straight wall, giving a
            // height from -1 to 1.
            std::vector<std::array<float, 4>> prof;
            constexpr int kHalf = 8;
            for (int r = 0; r <= kHalf; ++r) {
                const float phi = -math::kPi / 2 + (math::kPi / 2) * static_cast<float>(r) / kHalf;
                prof.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            for (int r = 0; r <= kHalf; ++r) {
                const float phi = (math::kPi / 2) * static_cast<float>(r) / kHalf;
                prof.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            b.Lathe(prof, kSeg);
            return b.Finish("Capsule");
        }
        case PrimitiveType::Plane: {
            constexpr int kCells = 10;
            for (int z = 0; z <= kCells; ++z)
                for (int x = 0; x <= kCells; ++x)
                    b.Add({-5.0f + static_cast<float>(x), 0, -5.0f + static_cast<float>(z)}, {0, 1, 0},
                          {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
            for (std::uint32_t z = 0; z < kCells; ++z)
                for (std::uint32_t x = 0; x < kCells; ++x) {
                    // A row holds kCells + 1 = 11 vertices, so a + 11 is the neighbour one step
                    // along z. Cell x = 2, z = 1 starts at 13.
                    const std::uint32_t a = z * (kCells + 1) + x;
                    b.idx.insert(b.idx.end(), {a, a + kCells + 1, a + kCells + 2, a, a + kCells + 2, a + 1});
                }
            return b.Finish("Plane");
        }
        case PrimitiveType::Cone: {
            // The side runs from (0.5, 0) to (0, 1), direction (-0.5, 1); (1, 0.5) is
            // perpendicular to it, and s scales that to length 1. The base lies at y = 0.
            const float s = 1.0f / std::sqrt(1.25f);  // slope normal for radius 0.5, height 1
            b.Lathe({{0.5f, 0, s, 0.5f * s}, {0.0f, 1, s, 0.5f * s}}, kSeg);
            b.Cap(0, 0.5f, false, kSeg);
            return b.Finish("Cone");
        }
        case PrimitiveType::Torus: {
            constexpr int kRing = 32, kTube = 16;
            constexpr float R = 0.5f, r = 0.2f;
            for (int i = 0; i <= kRing; ++i) {
                const float u = 2 * math::kPi * static_cast<float>(i) / kRing;
                for (int j = 0; j <= kTube; ++j) {
                    const float w = 2 * math::kPi * static_cast<float>(j) / kTube;
                    const Vector3 centre(R * std::cos(u), 0, R * std::sin(u));
                    const Vector3 nn(std::cos(w) * std::cos(u), std::sin(w), std::cos(w) * std::sin(u));
                    // i goes round the ring and j round the tube. Both run one past the end to
                    // repeat the seam, hence the stride of kTube + 1 = 17 below.
                    b.Add(centre + nn * r, nn, {static_cast<float>(i) / kRing, static_cast<float>(j) / kTube});
                }
            }
            for (std::uint32_t i = 0; i < kRing; ++i)
                for (std::uint32_t j = 0; j < kTube; ++j) {
                    const std::uint32_t a = i * (kTube + 1) + j, c = a + kTube + 1;
                    b.idx.insert(b.idx.end(), {a, a + 1, c + 1, a, c + 1, c});
                }
            return b.Finish("Torus");
        }
        case PrimitiveType::Quad: {
            const auto a = b.Add({-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
            const auto bb = b.Add({0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
            const auto c = b.Add({0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
            const auto d = b.Add({-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
            b.Quad(a, d, c, bb);  // faces -z, towards a camera looking along +z
            return b.Finish("Quad");
        }
    }
    // Reached only for a value outside the enum; the result is then a mesh without geometry, not
    // null.
    return b.Finish("Empty");
}

}  // namespace engine
