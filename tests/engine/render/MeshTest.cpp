/*
 * Builds primitives and hand-made meshes and checks their bounds, winding, validation messages and
 * version counter, without starting an engine or a scene. The primitive test runs every shape
 * through the same loop and tests winding only for those marked closed. The validation test spoils
 * one mesh step by step and looks for a telling fragment in each message.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

namespace {

using engine::PrimitiveType;

TEST(MeshTest, PrimitivesAreValidSizedAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        engine::Vector3 extents;
        bool closed;
    };
    const Case cases[] = {{PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, true},      {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
                          {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}, true},     {PrimitiveType::Capsule, {0.5f, 1, 0.5f}, true},
                          {PrimitiveType::Plane, {5, 0, 5}, false},             {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, true},
                          {PrimitiveType::Torus, {0.7f, 0.2f, 0.7f}, true},     {PrimitiveType::Quad, {0.5f, 0.5f, 0}, false}};
    for (const auto& c : cases) {
        auto m = engine::Mesh::CreatePrimitive(c.type);
        SCOPED_TRACE(m->Name());
        EXPECT_EQ(m->Validate(), "");
        // An assert, because with no triangles the winding loop below would pass without testing
        // anything.
        ASSERT_FALSE(m->Triangles().empty());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m->GetBounds().extents[i], c.extents[i], 1e-3f);
        if (!c.closed) continue;
        // Every triangle's winding agrees with its vertex normals (no face turned inside out).
        const auto& v = m->Vertices();
        const auto& n = m->Normals();
        const auto& t = m->Triangles();
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1): counter-clockwise faces point at the
            // viewer.
            const engine::Vector3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (glm::length(f) < 1e-9f) continue;  // the degenerate triangles at the poles
            // Only the sign matters, so the normals are summed, not averaged. A face at right
            // angles to them counts as wrong too.
            if (glm::dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
    engine::Mesh m("Band");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 5});
    EXPECT_NE(m.Validate().find("index 5"), std::string::npos);
    m.SetTriangles({0, 1});
    EXPECT_NE(m.Validate().find("whole number"), std::string::npos);
    m.SetTriangles({0, 1, 2});
    // One coordinate for three vertices; the triangles were put right first so that this is the
    // only fault.
    m.SetUVs({{0, 0}});
    EXPECT_NE(m.Validate().find("texture coordinates"), std::string::npos);
}

TEST(MeshTest, EveryChangeBumpsTheVersionAndClearEmpties) {
    auto m = engine::Mesh::CreatePrimitive(PrimitiveType::Box);
    const auto v = m->Version();
    m->Clear();
    EXPECT_GT(m->Version(), v);
    EXPECT_EQ(m->VertexCount(), 0u);
    EXPECT_EQ(m->Validate(), "");
    EXPECT_EQ(engine::Mesh::PrimitiveFromName("Torus"), PrimitiveType::Torus);
    EXPECT_FALSE(engine::Mesh::PrimitiveFromName("Teapot"));
}

}  // namespace
