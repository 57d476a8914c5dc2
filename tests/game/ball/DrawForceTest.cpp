// The force band, the touch-down marker and the force ring.

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ball/DrawDownPos.h"
#include "game/ball/DrawForce.h"
#include "game/ball/DrawForceCircle.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Vector3;

// The band's half-widths as the touch controller derives them from the drag strength.
struct Drag {
    const char* name;
    float strength;  // 0..4
    float a, b;      // half-widths at the ball and at the cursor
    float length;    // strength × 0.8
};
// With strength 4, t is 1, so a = 0.5 × 0.8 = 0.4, b = 0.6 × 0.4 = 0.24 and the band is 3.2 long.
// With strength 0.5, t is 0.125, a is 0.4875 and b about 0.378: a weak drag gives a wide, short
// band, a strong one a narrow, long band.
Drag MakeDrag(const char* name, float strength) {
    const float t = strength * 0.25f;
    const float a = 0.5f * engine::math::Lerp(0.8f, 1, 1 - t);
    const float b = engine::math::Lerp(0.8f * a, 0.6f * a, t);
    return {name, strength, a, b, strength * 0.8f};
}

class DrawForceTest : public testing_support::EngineTest {
protected:
    DrawForceTest() {
        material = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, engine::Color{1, 1, 1, 0.5f});
        material->transparent = true;
        band = DrawForce::Init(material);
    }
    // The band from the ball towards the cursor behind it (the shot goes along +z).
    void Build(const Drag& d) { band->SetPosition1(kBall, kBall - Vector3(0, 0, d.length), d.a, d.b); }
    const engine::Mesh& Mesh() const { return *band->GetMesh(); }
    // The band's width at the vertex pair i.
    float WidthAt(std::size_t pair) const {
        // Pair i holds vertex 2i on one edge and 2i + 1 on the other, so pair 3 is measured
        // between vertices 6 and 7.
        const auto& v = Mesh().Vertices();
        return glm::length(v[2 * pair] - v[2 * pair + 1]);
    }

    const Vector3 kBall{1, 0.5f, 2};
    std::shared_ptr<engine::Material> material;
    DrawForce* band = nullptr;
};

TEST_F(DrawForceTest, BandFollowsTheDragWithItsWidthsAndStripLayout) {
    // Both drags go into the same band, so the exact counts on the second pass also show that the
    // shorter strip keeps nothing of the longer one.
    for (const Drag& d : {MakeDrag("full drag", 4), MakeDrag("strength 0.5", 0.5f)}) {
        SCOPED_TRACE(d.name);
        Build(d);
        const auto& m = Mesh();
        ASSERT_TRUE(m.Validate().empty()) << m.Validate();
        // The sampled edges give the strip: two vertices per edge point, six indices per quad.
        const std::size_t n = band->path1.size();
        ASSERT_EQ(band->path2.size(), n);
        // About one point per pointSpace of edge length (the edges wave, so they are longer than the band).
        float edge = 0;
        // The condition is i + 1 < n and not i < n - 1, because n is unsigned and an empty path
        // would wrap round to a huge limit.
        for (std::size_t i = 0; i + 1 < n; ++i) edge += glm::length(band->path1[i + 1].position - band->path1[i].position);
        EXPECT_GT(edge, d.length);
        // n points span n - 1 steps: an edge of 1.0 at a spacing of 0.3 would need ceil(3.33) = 4
        // steps and 5 points. The tolerance of one point allows for the chords summed here being a
        // little shorter than the curve they sample.
        EXPECT_NEAR(static_cast<float>(n), std::ceil(edge / band->pointSpace) + 1, 1.0f);
        ASSERT_EQ(m.VertexCount(), 2 * n);
        ASSERT_EQ(m.UVs().size(), 2 * n);
        ASSERT_EQ(m.Normals().size(), 2 * n);
        // n vertex pairs enclose n - 1 quads of two triangles each; 3 pairs give 4 triangles and
        // 12 indices.
        ASSERT_EQ(m.Triangles().size(), (2 * n - 2) * 3);
        EXPECT_TRUE(m.Colors().empty());
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const auto v = static_cast<std::uint32_t>(2 * i);
            const std::vector<std::uint32_t> quad(m.Triangles().begin() + static_cast<std::ptrdiff_t>(6 * i),
                                                  m.Triangles().begin() + static_cast<std::ptrdiff_t>(6 * i + 6));
            // Quad 1 starts at vertex 2 and must read 2, 4, 3, 3, 4, 5: the two triangles share a
            // diagonal and wind the same way, so both face the same side.
            ASSERT_EQ(quad, (std::vector<std::uint32_t>{v, v + 2, v + 1, v + 1, v + 2, v + 3})) << "quad " << i;
        }
        // Widths: 2a at the ball, b at the pinch, 2b at the cursor.
        EXPECT_NEAR(WidthAt(0), 2 * d.a, 1e-4f);
        EXPECT_NEAR(WidthAt(n - 1), 2 * d.b, 1e-4f);
        const Vector3 middle(band->point1[1].x, 0, band->point1[1].z);  // the middle anchor, flattened
        // The samples need not land on the middle anchor, so the nearest one is used in its place;
        // the width there is therefore allowed 2e-3 of error and the end widths only 1e-4. For the
        // full drag the widths are 0.8 at the ball, 0.24 at the pinch and 0.48 at the cursor.
        std::size_t pinch = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (glm::length(band->path1[i].position - middle) < glm::length(band->path1[pinch].position - middle)) pinch = i;
        EXPECT_LT(glm::length(band->path1[pinch].position - middle), band->pointSpace);
        EXPECT_NEAR(WidthAt(pinch), d.b, 2e-3f);
        // In the x-z plane of the band object, texture u across and v from 0 at the ball to 1.
        EXPECT_NEAR(glm::length(Vector3(m.Vertices()[0].x, 0, m.Vertices()[0].z) - Vector3(kBall.x, 0, kBall.z)), d.a, 1e-4f);
        for (std::size_t i = 0; i < 2 * n; ++i) {
            ASSERT_EQ(m.Vertices()[i].y, 0) << i;
            ASSERT_EQ(m.Normals()[i], engine::math::kUp) << i;
            ASSERT_EQ(m.UVs()[i].x, static_cast<float>(i % 2)) << i;
            // Vertex i - 2 is the previous point on the same edge, so v must grow strictly along
            // each edge; the first pair has no predecessor, and i - 2 would wrap.
            if (i >= 2) {
                ASSERT_GT(m.UVs()[i].y, m.UVs()[i - 2].y) << i;
            }
        }
        EXPECT_EQ(m.UVs()[0].y, 0);
        EXPECT_EQ(m.UVs()[1].y, 0);
        EXPECT_EQ(m.UVs()[2 * n - 2].y, 1);
        EXPECT_EQ(m.UVs()[2 * n - 1].y, 1);
        // Extents are half sizes, 1.6 for the 3.2 long band, so the waves must not push a vertex
        // past either end.
        EXPECT_NEAR(m.GetBounds().extents.z, d.length / 2, 1e-4f);
    }
}

TEST_F(DrawForceTest, BandFacesUpLikeTheGroundAndReachesTheRenderer) {
    Build(MakeDrag("full drag", 4));
    // Same winding as the built-in plane, which faces +y: the band is seen from above.
    auto faceNormal = [](const engine::Mesh& m) {
        const auto& v = m.Vertices();
        const auto& t = m.Triangles();
        // Swapping two corners flips the sign. For a straight band towards -z the first edge has z
        // < 0, so y comes out positive when vertex 1 lies at a smaller x than vertex 0.
        return glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    };
    const auto plane = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Plane);
    EXPECT_GT(faceNormal(*plane).y, 0);
    // A positive product only says that both signs agree; together with the check on the plane
    // just above, it means the band faces up.
    ASSERT_GT(faceNormal(Mesh()).y * faceNormal(*plane).y, 0);
    for (std::size_t i = 0; i + 2 < Mesh().Triangles().size(); i += 3) {
        const auto& v = Mesh().Vertices();
        const auto& t = Mesh().Triangles();
        ASSERT_GE(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0) << "triangle " << i / 3;
    }

    engine::MeshRenderer* r = band->Renderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(&r->GetObject(), &band->GetObject());
    EXPECT_EQ(band->GetObject().Name(), "ForceMesh");
    EXPECT_TRUE(r->IsActiveAndEnabled());
    EXPECT_FALSE(r->castShadows);
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(r->material, material);
    std::vector<engine::DrawItem> items;
    r->CollectDraws({}, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mesh, band->GetMesh());
    EXPECT_TRUE(items[0].material->transparent);

    // Cleared: no draw at all; the next frame's band starts from scratch.
    band->Clear();
    EXPECT_EQ(Mesh().VertexCount(), 0u);
    EXPECT_TRUE(Mesh().Triangles().empty());
    items.clear();
    r->CollectDraws({}, items);
    EXPECT_TRUE(items.empty());
    RunFrames(2);  // Start keeps the mesh the band already drew into
    Build(MakeDrag("strength 0.5", 0.5f));
    // Had Start put in another mesh, later drags could write into one that the renderer does not
    // draw.
    EXPECT_EQ(r->mesh, band->GetMesh());
    EXPECT_EQ(Mesh().VertexCount(), 2 * band->path1.size());
}

TEST_F(DrawForceTest, NoLengthOrNonFiniteInputClearsTheBand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 end;
        float a;
    } cases[] = {{"no length", kBall, 0.4f}, {"NaN end", {nan, 0, 0}, 0.4f}, {"NaN width", kBall + Vector3(0, 0, 1), nan}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full band is built before each case, so the zero counts show an actual clearing and
        // not a mesh that was empty all along.
        Build(MakeDrag("full drag", 4));
        ASSERT_GT(Mesh().VertexCount(), 0u);
        band->SetPosition1(kBall, c.end, c.a, 0.24f);
        EXPECT_EQ(Mesh().VertexCount(), 0u);
        EXPECT_TRUE(Mesh().Triangles().empty());
    }
    // A spacing of no use (a broken tunable) builds nothing rather than loop.
    band->pointSpace = 0;
    Build(MakeDrag("full drag", 4));
    EXPECT_EQ(Mesh().VertexCount(), 0u);
}

// A finger held still keeps the band as it is (the mesh is not built again, so the renderer
// uploads nothing); anything that changes it builds it again: another drag, another sample
// spacing, the band object moved, or the mesh emptied in between.
TEST_F(DrawForceTest, HeldStillTheBandIsKeptAndAnyChangeBuildsItAgain) {
    const Drag held = MakeDrag("full drag", 4);
    Build(held);
    const std::vector<Vector3> built = Mesh().Vertices();
    std::uint64_t version = Mesh().Version();
    Build(held);
    EXPECT_EQ(Mesh().Version(), version);

    struct Change {
        const char* name;
        std::function<void()> apply;
        bool sameBand;  // the held drag gives the band it gave before
    } changes[] = {
        {"another drag in between", [&] { Build(MakeDrag("half drag", 2)); }, true},
        {"finer spacing", [&] { band->pointSpace = 0.005f; }, false},
        {"band object moved", [&] { band->GetTransform().SetPosition({0.5f, 0.02f, 0}); }, false},
        {"mesh emptied", [&] { band->Clear(); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        version = Mesh().Version();
        Build(held);
        const std::uint64_t rebuilt = Mesh().Version();
        EXPECT_NE(rebuilt, version);
        EXPECT_EQ(Mesh().Vertices() == built, c.sameBand);
        Build(held);  // held still again
        EXPECT_EQ(Mesh().Version(), rebuilt);
        // Back to the start for the next case.
        band->pointSpace = 0.01f;
        band->GetTransform().SetPosition({0, 0.02f, 0});
        Build(held);
        ASSERT_EQ(Mesh().Vertices(), built);
    }
}

TEST_F(DrawForceTest, OneBandPerEngineMadeAgainAfterItsObjectIsDestroyed) {
    EXPECT_EQ(DrawForce::Init(std::make_shared<engine::Material>()), band);
    EXPECT_EQ(band->mat, material) << "a second Init keeps the first material";
    // The band goes with its scene object, so the fixture's pointer must not be used from here on;
    // the frame lets the destruction finish.
    Scene().Destroy(&band->GetObject());
    RunFrames(1);
    EXPECT_EQ(DrawForce::Instance(), nullptr);
    DrawForce* again = DrawForce::Init(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DrawForce::Instance(), again);
    // Without a material the band still draws, translucent.
    ASSERT_NE(again->Renderer()->material, nullptr);
    EXPECT_TRUE(again->Renderer()->material->transparent);
    EXPECT_TRUE(engine->GetLog().Contains("DrawForce: no band material", engine::LogLevel::Warning));
}

// Nothing is made in the fixture, because Init reads the scene's camera and each test has to set
// that up, or leave it out, beforehand.
class DrawDownPosTest : public testing_support::EngineTest {};

TEST_F(DrawDownPosTest, MarkerIsMadeHiddenAndFollowsTheTouch) {
    DrawDownPos* marker = DrawDownPos::Init();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(DrawDownPos::Init(), marker);
    engine::SceneObject& obj = marker->GetObject();
    EXPECT_EQ(obj.Name(), "startPoint");
    EXPECT_FALSE(obj.ActiveSelf());
    EXPECT_EQ(obj.GetTransform().LocalScale(), Vector3(0.5f));
    EXPECT_EQ(obj.GetTransform().Rotation(), engine::Quaternion(1, 0, 0, 0)) << "no camera: identity";
    auto* sprite = obj.GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The picture's own colours, see-through but strong enough to read on the pale floor.
    EXPECT_EQ(sprite->color, (engine::Color{1, 1, 1, DrawDownPos::kAlpha}));
    EXPECT_GT(DrawDownPos::kAlpha, 0.5f);
    EXPECT_LT(DrawDownPos::kAlpha, 1.0f);
    // This test engine has no assets: the missing picture is named, the marker still draws.
    EXPECT_TRUE(engine->GetLog().Contains("\"Image/startPoint\" not found", engine::LogLevel::Error));

    marker->SetPosition({1, 5.5f, -2});
    EXPECT_TRUE(obj.ActiveInHierarchy());
    EXPECT_EQ(obj.GetTransform().Position(), Vector3(1, 5.5f, -2));
    std::vector<engine::DrawItem> items;
    sprite->CollectDraws({}, items);
    EXPECT_EQ(items.size(), 1u);
    marker->SetPosition({2, 5.5f, -2});
    EXPECT_EQ(obj.GetTransform().Position(), Vector3(2, 5.5f, -2));
    marker->Clear();
    EXPECT_FALSE(obj.ActiveSelf());
    marker->Clear();
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST_F(DrawDownPosTest, MarkerTakesTheMainCameraTurnAtCreation) {
    auto* cam = Scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetEulerAngles({60, 30, 0});
    cam->AddComponent<engine::Camera>();
    DrawDownPos* marker = DrawDownPos::Init();
    const engine::Quaternion expected = cam->GetTransform().Rotation();
    const engine::Quaternion got = marker->GetTransform().Rotation();
    // q and -q describe the same turn, so the sign of the dot product is dropped. It is the cosine
    // of half the angle between the two, and 0.9999 allows about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(expected, got)), 0.9999f);
    cam->GetTransform().SetEulerAngles({10, 0, 0});  // copied once, not followed
    EXPECT_GT(std::abs(glm::dot(expected, marker->GetTransform().Rotation())), 0.9999f);
}

class DrawForceCircleTest : public testing_support::EngineTest {};

TEST_F(DrawForceCircleTest, RingIsMadeOnceAndClearedBackToItsRestState) {
    auto material = std::make_shared<engine::Material>();
    DrawForceCircle* ring = DrawForceCircle::Init(material);
    ASSERT_NE(ring, nullptr);
    // The null material of this second call must not replace the first one, which is compared
    // after the frame below.
    EXPECT_EQ(DrawForceCircle::Init(nullptr), ring);
    EXPECT_EQ(ring->GetObject().Name(), "ForceCircleMesh");
    EXPECT_EQ(ring->color, (engine::Color{1, 1, 1, 0.7f}));
    EXPECT_FALSE(ring->isShowing);
    EXPECT_EQ(ring->scaleFactor, 0);
    EXPECT_EQ(ring->scaleSpeed, 1);
    ring->Clear();  // before its mesh exists
    RunFrames(1);
    ASSERT_NE(ring->GetMesh(), nullptr);
    EXPECT_EQ(ring->Renderer()->mesh, ring->GetMesh());
    EXPECT_FALSE(ring->Renderer()->castShadows);
    EXPECT_EQ(ring->Renderer()->material, material);

    // Everything that Clear resets is moved away from its rest value first, and the mesh gets one
    // triangle so that there is something to remove.
    ring->isShowing = true;
    ring->scaleFactor = 0.7f;
    ring->scaleSpeed = 3;
    ring->GetMesh()->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    ring->GetMesh()->SetTriangles({0, 1, 2});
    ring->Clear();
    EXPECT_FALSE(ring->isShowing);
    EXPECT_EQ(ring->scaleFactor, 0);
    EXPECT_EQ(ring->scaleSpeed, 1);
    EXPECT_EQ(ring->GetMesh()->VertexCount(), 0u);
    std::vector<engine::DrawItem> items;
    ring->Renderer()->CollectDraws({}, items);
    EXPECT_TRUE(items.empty()) << "never shown";
}

}  // namespace
