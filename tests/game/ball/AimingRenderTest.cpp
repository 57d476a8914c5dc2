// What the main camera would draw of the aiming visuals while the player drags: the shown line
// segments, the band (facing the camera, so not culled) and the touch marker; nothing hidden.

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/ball/DrawDownPos.h"
#include "game/ball/DrawForce.h"
#include "game/ball/DrawForceCircle.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/Const.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Vector3;

class AimingRenderTest : public testing_support::EngineTest {
protected:
    AimingRenderTest() {
        RegisterGameTypes(*engine);
        auto* cam = Scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 12, -6});
        cam->GetTransform().SetEulerAngles({60, 0, 0});  // looking down at the ball, as in play
        camera = cam->AddComponent<engine::Camera>();
    }
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const auto& d : engine::Renderer::CollectDraws(engine->GetScene(), *camera))
            names.push_back(d.source->GetObject().Name());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Signed screen area of a mesh's first triangle: its sign is its winding as the camera sees it.
    float ScreenWinding(const engine::Mesh& m, const engine::Matrix4& model) const {
        Vector3 p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = camera->WorldToScreenPoint(Vector3(model * engine::Vector4(m.Vertices()[m.Triangles()[static_cast<std::size_t>(i)]], 1)));
        return (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    }

    engine::Camera* camera = nullptr;
};

TEST_F(AimingRenderTest, DraggingShowsLineBandAndMarkerAndReleaseHidesThem) {
    auto* target = Scene().CreateObject("Target");
    target->SetLayer(engine->GetLayers().NameToLayer(Const::LayerName::LevelTarget));
    target->GetTransform().SetPosition({0, 0.5f, 3.5f});
    target->AddComponent<engine::BoxCollider>();

    auto material = std::make_shared<engine::Material>(engine::ShaderKind::Unlit);
    material->transparent = true;
    DrawLineMgr::Init(material);
    DrawForce* band = DrawForce::Init(material);
    DrawDownPos* marker = DrawDownPos::Init();
    DrawForceCircle* ring = DrawForceCircle::Init(material);
    RunFrames(1);
    EXPECT_EQ(Drawn(), std::vector<std::string>{}) << "nothing before the drag";

    // One aiming frame as the touch controller drives it.
    const Vector3 ball{0, 0.5f, 0};
    std::vector<BallPathPoint> path;
    marker->SetPosition(ball + Vector3(0, 5, -1));
    DrawLineMgr::DrawLine(ball, {0, 0, 1}, 0.5f, engine::Color::White(), path);
    band->SetPosition1(ball, ball - Vector3(0, 0, 3.2f), 0.4f, 0.24f);
    ring->Clear();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"ForceMesh", "line", "startPoint"}));

    // The band is not double-sided: it must wind on screen like the ground plane does.
    const auto plane = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Plane);
    const float planeWinding = ScreenWinding(*plane, engine::Matrix4(1));
    ASSERT_NE(planeWinding, 0);
    const auto& m = *band->GetMesh();
    for (std::size_t t = 0; t + 2 < m.Triangles().size(); t += 3 * 50) {
        engine::Mesh one;
        one.SetVertices({m.Vertices()[m.Triangles()[t]], m.Vertices()[m.Triangles()[t + 1]], m.Vertices()[m.Triangles()[t + 2]]});
        one.SetTriangles({0, 1, 2});
        ASSERT_GT(ScreenWinding(one, band->GetTransform().LocalToWorldMatrix()) * planeWinding, 0) << "triangle " << t / 3;
    }

    // Release: the controller clears everything.
    band->Clear();
    ring->Clear();
    marker->Clear();
    DrawLineMgr::HideLine();
    RunFrames(1);
    EXPECT_EQ(Drawn(), std::vector<std::string>{});
}

}  // namespace
