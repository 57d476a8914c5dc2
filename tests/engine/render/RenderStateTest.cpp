// Headless render state: what each camera would draw, where, in which colour; the prefab
// readers; materials and their fallbacks.

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Prefab.h"

#include "tests/support/EngineFixture.h"

#include <fstream>

namespace {

// Build takes a whole prefab as JSON and hands back its root, or null with the reason in _error
// when instantiating fails. The other tests put components straight onto scene objects.
class RenderStateTest : public testing_support::EngineTest {
protected:
    engine::SceneObject* Build(const std::string& json) {
        auto prefab = engine::Prefab::Parse(json, "test.json");
        EXPECT_TRUE(prefab.Ok()) << prefab.Error();
        if (!prefab) return nullptr;
        auto r = prefab.Value().Instantiate(Scene());
        // Emptied on success, so a message from an earlier call cannot be mistaken for this one's.
        _error = r ? "" : r.Error();
        return r ? r.Value() : nullptr;
    }
    std::string _error;
};

TEST_F(RenderStateTest, CamerasDrawOnlyEnabledRenderersOfActiveObjectsInTheirMask) {
    auto* root = Build(R"({"name": "Root", "children": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "CullingMask": ["Default", "Water"]}]},
        {"name": "Red", "position": [1, 2, 3], "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": [1, 0, 0, 1]}]},
        {"name": "OnWater", "layer": "Water", "components": [{"type": "MeshRenderer", "Mesh": "Sphere"}]},
        {"name": "OnUI", "layer": "UI", "components": [{"type": "MeshRenderer", "Mesh": "Sphere"}]},
        {"name": "Off", "active": false, "components": [{"type": "MeshRenderer", "Mesh": "Sphere"}]},
        {"name": "Disabled", "components": [{"type": "MeshRenderer", "Mesh": "Cone"}]}
    ]})");
    ASSERT_NE(root, nullptr) << _error;
    // Switches off the component while its object stays active. The object named Off is the
    // opposite case, so the two switches are tested apart.
    root->Find("Disabled")->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    auto* cam = engine::Camera::Main(Scene());
    ASSERT_NE(cam, nullptr);
    auto items = engine::Renderer::CollectDraws(Scene(), *cam);
    std::vector<std::string> names;
    for (const auto& d : items) names.push_back(d.source->GetObject().Name());
    // The order is compared as well. OnUI is dropped by the camera's mask, Off by its inactive
    // object and Disabled by its component.
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "OnWater"}));
    // Where and which colour.
    EXPECT_EQ(engine::Vector3(items[0].model[3]), engine::Vector3(1, 2, 3));
    EXPECT_EQ(items[0].material->color, (engine::Color{1, 0, 0, 1}));
    // Red names no shader, so this pins the default.
    EXPECT_EQ(items[0].material->shader, engine::ShaderKind::Lit);
}

TEST_F(RenderStateTest, NullRendererCountsCameraPassesAndKeepsGlobals) {
    auto& r = engine->GetRenderer();
    EXPECT_TRUE(r.IsNull());
    auto* withTarget = Scene().CreateObject("Preview")->AddComponent<engine::Camera>();
    withTarget->targetTexture = std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{256, 256});
    // Deliberately higher than the main camera's -1: sorting by depth alone would put this camera
    // second, so the expected order shows that the target texture counts first.
    withTarget->depth = 5;
    auto* main = Scene().CreateObject("Main")->AddComponent<engine::Camera>();
    main->depth = -1;
    // Target-texture cameras first, then by depth.
    EXPECT_EQ(engine::Renderer::FrameCameras(Scene()), (std::vector<engine::Camera*>{withTarget, main}));
    r.RenderFrame(Scene());
    withTarget->Render();
    // Once in the frame and once through the direct call. The total below is three because the
    // main camera was drawn once in the same frame.
    EXPECT_EQ(withTarget->targetTexture->renderCount, 2u);
    EXPECT_EQ(r.Stats().cameraRenders, 3u);
    r.Globals().EnableKeyword("_ReceiveShadow");
    // The reference r belongs to the renderer being replaced, so the lines after this fetch the
    // renderer again. Passing null still leaves the engine with one that can be asked for its
    // globals.
    engine->SetRenderer(nullptr);  // replaced: the globals carry over
    EXPECT_TRUE(engine->GetRenderer().Globals().IsKeywordEnabled("_ReceiveShadow"));
    EXPECT_FALSE(engine->GetRenderer().SaveScreenshot("/tmp/x.png").Ok());
}

TEST_F(RenderStateTest, BadRenderFieldsAreRejectedWithThePlace) {
    struct Case {
        const char* component;
        const char* fragment;
    };
    // Most cases break one field by itself. The clip planes are a pair, where 5 and 1 are each
    // fine but the far plane lies before the near one, and the message names the far plane. The
    // target texture has no width and a huge height.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "Mesh": "Teapot"})", "unknown mesh 'Teapot'"},
        {R"({"type": "MeshRenderer", "Shader": "Glass"})", "unknown shader 'Glass'"},
        {R"({"type": "MeshRenderer", "Material": "../etc/passwd"})", "/components/0/Material"},
        {R"({"type": "Camera", "NearClipPlane": 5, "FarClipPlane": 1})", "FarClipPlane"},
        {R"({"type": "Camera", "CullingMask": ["NoSuchLayer"]})", "unknown layer 'NoSuchLayer'"},
        {R"({"type": "Camera", "TargetTexture": [0, 100000]})", "TargetTexture"},
        {R"({"type": "ParticleSystem", "BurstCount": -3})", "BurstCount"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(std::string(R"({"name": "X", "components": [)") + c.component + "]}"), nullptr) << c.component;
        EXPECT_NE(_error.find(c.fragment), std::string::npos) << _error;
        EXPECT_NE(_error.find("test.json"), std::string::npos) << _error;
    }
}

// The folder exists before the engine that reads it (bases are built first).
struct AssetDir {
    testing_support::TempDir _dir;
};

// Each test writes its own asset files into the temporary folder and then loads them through the
// engine's resources. The folder comes from the first base, so it outlives the engine as well as
// preceding it.
class RenderMaterialTest : public AssetDir, public testing_support::EngineTest {
protected:
    static engine::EngineOptions WithAssets(const std::filesystem::path& root) {
        engine::EngineOptions o;
        o.assetRoot = root;
        return o;
    }
    RenderMaterialTest() : EngineTest(WithAssets(_dir.Path())) {}
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((_dir.Path() / rel).parent_path());
        std::ofstream(_dir.Path() / rel) << text;
    }
};

TEST_F(RenderMaterialTest, LoadsFieldsAndFallsBackToPlainColourForAMissingTexture) {
    // The colour has three numbers on purpose: alpha is filled in as 1, so the material is
    // expected to be {0.2, 0.4, 0.6, 1}.
    Write("Materials/Band.json",
          R"({"shader": "Unlit", "color": [0.2, 0.4, 0.6], "transparent": true, "texture": "Image/none", "floats": {"_ChangeDis": 30}})");
    auto m = engine::Material::Load(engine->GetResources(), engine->GetLog(), "Materials/Band");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, engine::ShaderKind::Unlit);
    EXPECT_EQ(m->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_TRUE(m->transparent);
    EXPECT_FLOAT_EQ(m->GetFloat("_ChangeDis"), 30);
    // The missing picture costs only the texture; the material itself is loaded with its other
    // fields intact.
    EXPECT_EQ(m->texture, nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("texture 'Image/none' not found; drawing plain colour", engine::LogLevel::Error));
}

TEST_F(RenderMaterialTest, BadMaterialsAnswerNothingAndSayWhy) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // A misspelt key is an error and not ignored, as the third case shows with "colour" in place
    // of "color".
    const Case cases[] = {{R"({"shader": "Chrome"})", "/shader: unknown shader 'Chrome'"},
                          {R"({"color": [1, "x", 0]})", "/color"},
                          {R"({"colour": [1, 1, 1]})", "/colour: unknown key"},
                          {R"([1, 2])", "expected an object"}};
    for (const auto& c : cases) {
        Write("Materials/Bad.json", c.text);
        // All cases share one file name, so an answer remembered from the case before could
        // otherwise be given again.
        engine->GetResources().ClearCache();
        EXPECT_EQ(engine::Material::Load(engine->GetResources(), engine->GetLog(), "Materials/Bad"), nullptr) << c.text;
        // The log is not emptied between cases. This works because no fragment occurs in the
        // expected text of another case.
        EXPECT_TRUE(engine->GetLog().Contains(c.fragment, engine::LogLevel::Error)) << c.text;
    }
    // A corrupt picture is an error line too, never a crash.
    Write("Image/broken.png", "not a png at all");
    Write("Materials/Pic.json", R"({"texture": "Image/broken"})");
    auto m = engine::Material::Load(engine->GetResources(), engine->GetLog(), "Materials/Pic");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture, nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("not a readable image", engine::LogLevel::Error));
}

TEST_F(RenderStateTest, LineRibbonHasItsWidthColoursAndTiling) {
    auto* line = Scene().CreateObject("line")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{0, 0, 0}, {4, 0, 0}});
    // Equal at both ends, so the ribbon has one width and the same goes for its colour below.
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = {1, 0, 0, 1};
    line->textureMode = engine::LineTextureMode::Tile;
    engine::RenderView view;
    view.position = {2, 10, 0};  // looking down at the line
    std::vector<engine::DrawItem> out;
    line->CollectDraws(view, out);
    ASSERT_EQ(out.size(), 1u);
    const auto& m = line->LastMesh();
    // Two positions with a vertex on each side of the line. Vertices 0 and 1 are the two sides of
    // the first point, which makes their distance the width.
    ASSERT_EQ(m.VertexCount(), 4u);
    EXPECT_NEAR(glm::length(m.Vertices()[0] - m.Vertices()[1]), 0.3f, 1e-5f);
    EXPECT_NEAR(m.Vertices()[0].y, 0, 1e-5f);  // flat on the ground, facing the camera above
    // Vertex 2 belongs to the second point, four units along, so its coordinate is 4 rather than
    // the 1 of a stretched texture.
    EXPECT_NEAR(m.UVs()[2].x, 4, 1e-5f);        // tiled: one repeat per world unit
    EXPECT_EQ(m.Colors()[3], (engine::Color{1, 0, 0, 1}));
    line->SetPositionCount(1);
    // Emptied so that the check below sees only what the second call adds.
    out.clear();
    line->CollectDraws(view, out);
    EXPECT_TRUE(out.empty());  // one point draws nothing
}

TEST_F(RenderStateTest, TrailFollowsAgesOutAndClears) {
    auto* obj = Scene().CreateObject("ball");
    auto* trail = obj->AddComponent<engine::TrailRenderer>();
    // Longer than the ten frames below take, so none of their points has aged out when they are
    // counted.
    trail->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        obj->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        RunFrames(1);
    }
    EXPECT_EQ(trail->PointCount(), 10u);
    RunSeconds(1.0);  // standing still: the old points age out, the current one stays
    EXPECT_EQ(trail->PointCount(), 1u);
    trail->Clear();
    // Clear takes the current point too, unlike ageing, which leaves one behind.
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(RenderStateTest, ParticleBurstLivesItsLifetime) {
    auto* ps = Scene().CreateObject("fx")->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 30;
    ps->startLifetime = 0.5f;
    // The burst goes off in this first frame, with no call to Play.
    RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 30u);
    EXPECT_TRUE(ps->IsAlive());
    // Past the lifetime of 0.5. No further burst follows, so the system stops being alive once its
    // last particle is gone.
    RunSeconds(0.6);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsAlive());
}

}  // namespace
