/*
 * Runs the shadow map, fog and screen offset components in small scenes and checks what they leave
 * in the shader globals, the camera and the rect transform. The shadow and fog tests share one
 * fixture, whose helpers build a light with the shadow component and a tagged main camera; a test
 * sets the fields, runs frames and then reads the results. The screen size has to be passed
 * through the fixture's constructor, because the engine takes it at creation. The last test boots
 * the game scene instead and goes through the draws collected for its shadow camera.
 */
#include "game/effects/FixedHighScreen.h"
#include "game/effects/FogCam.h"
#include "game/effects/SimpleShadowMap.h"

#include "engine/ui/RectTransform.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

class SimpleShadowMapTest : public testing_support::EngineTest {
protected:
    // The base class has already made the engine here, so the game's types are registered before a
    // test body adds any component.
    SimpleShadowMapTest() { RegisterGameTypes(*engine); }
    SimpleShadowMap* MakeShadow() {
        _light = Scene().CreateObject("Light");
        _light->GetTransform().SetPosition({0, 10, -5});
        // The material and the parent are filled in after AddComponent returns: they are there for
        // the first frame, but not yet while the component is being created.
        auto* s = Scene().CreateObject("Effects")->AddComponent<SimpleShadowMap>();
        s->shadowCasterMat = std::make_shared<engine::Material>(engine::ShaderKind::ShadowCaster);
        s->baseParent = _light;
        return s;
    }
    engine::Camera* MakeMainCamera() {
        auto* o = Scene().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        return o->AddComponent<engine::Camera>();
    }
    engine::ShaderGlobals& Globals() { return engine->GetRenderer().Globals(); }
    engine::SceneObject* _light = nullptr;
};

TEST_F(SimpleShadowMapTest, WithoutAMainCameraNoShadowCameraAndTheKeywordStaysOff) {
    auto* s = MakeShadow();
    // A non-zero intensity and five frames leave the absent camera as the one thing that holds the
    // component back.
    s->intensity = 0.6f;
    RunFrames(5);
    EXPECT_EQ(s->LightCamera(), nullptr);
    EXPECT_FALSE(Globals().IsKeywordEnabled("_ReceiveShadow"));
    EXPECT_EQ(Scene().Find("Shadow Camera"), nullptr);
}

TEST_F(SimpleShadowMapTest, CreatesTheShadowCameraAndFeedsTheGlobals) {
    auto* s = MakeShadow();
    // Read before any frame has run and before a main camera exists: the default intensity reaches
    // the globals at creation. With -1 as the fallback, an unset global cannot pass for 0.3.
    EXPECT_FLOAT_EQ(Globals().GetFloat("_ShadowIntensity", -1), 0.3f);
    MakeMainCamera();
    RunFrames(2);
    engine::Camera* cam = s->LightCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetObject().Name(), "Shadow Camera");
    EXPECT_EQ(cam->GetObject().Parent(), _light);
    EXPECT_EQ(cam->GetTransform().Position(), engine::Vector3(0, 10, -5));
    // Disabled, although its target is still rendered in each frame, as the count further down
    // shows.
    EXPECT_FALSE(cam->Enabled());
    EXPECT_TRUE(cam->orthographic);
    // The component's values replace the creation values.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 20);
    EXPECT_EQ(cam->backgroundColor, engine::Color::White());
    const auto& layers = engine->GetLayers();
    EXPECT_EQ(cam->cullingMask, layers.GetMask({"Player", "LevelTarget", "LevelObj", "LevelObj_LineThrough"}));
    // If the engine knew none of the four layer names, both masks above could be 0 and still be
    // equal.
    EXPECT_NE(cam->cullingMask, 0u);
    EXPECT_TRUE(Globals().IsKeywordEnabled("_ReceiveShadow"));
    ASSERT_NE(s->rt, nullptr);
    EXPECT_EQ(s->rt->Width(), 2048);
    EXPECT_EQ(s->rt->Desc().depthBits, 0);
    EXPECT_EQ(s->rt->Desc().format, engine::RenderTextureFormat::R8);
    EXPECT_TRUE(s->rt->dontSave);
    EXPECT_EQ(Globals().GetTexture("_ShadowTexture"), s->rt);
    EXPECT_EQ(s->rt->renderCount, 2u);  // rendered once per frame
    // Read from right to left: a world point goes into camera space first and then through the
    // projection. The other order gives a different matrix.
    const engine::Matrix4 expected = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
    EXPECT_EQ(Globals().GetMatrix("_WorldToShadow"), expected);
}

TEST_F(SimpleShadowMapTest, DestroyingSwitchesReceiversOff) {
    auto* s = MakeShadow();
    MakeMainCamera();
    RunFrames(1);
    // Shows that the keyword was on, so that the check after the destruction proves a change.
    ASSERT_TRUE(Globals().IsKeywordEnabled("_ReceiveShadow"));
    Scene().Destroy(&s->GetObject());
    RunFrames(1);
    EXPECT_FALSE(Globals().IsKeywordEnabled("_ReceiveShadow"));
    EXPECT_EQ(Globals().GetTexture("_ShadowTexture"), nullptr);
}

TEST_F(SimpleShadowMapTest, AMissingCasterMaterialDoesNothing) {
    auto* s = Scene().CreateObject("Effects")->AddComponent<SimpleShadowMap>();
    s->shadowCasterMatPath = "Materials/none";
    MakeMainCamera();
    RunFrames(3);
    // True although no material was found: the flag tells that loading was tried, not that it
    // succeeded.
    EXPECT_TRUE(s->matsLoaded);
    EXPECT_EQ(s->LightCamera(), nullptr);
    EXPECT_FALSE(Globals().IsKeywordEnabled("_ReceiveShadow"));
}

using FogCamTest = SimpleShadowMapTest;

TEST_F(FogCamTest, FeedsTheMaterialAndRunsAsTheCamerasImageEffect) {
    auto* cam = MakeMainCamera();
    auto* fog = cam->GetObject().AddComponent<FogCam>();
    fog->m = std::make_shared<engine::Material>(engine::ShaderKind::Fog);
    fog->newColor = {0.8f, 0.9f, 1, 1};
    fog->distance = 45;
    RunFrames(1);
    EXPECT_EQ(fog->m->GetColor("_Color"), (engine::Color{0.8f, 0.9f, 1, 1}));
    EXPECT_FLOAT_EQ(fog->m->GetFloat("_ChangeDis"), 45);
    EXPECT_TRUE(cam->depthTexture);
    ASSERT_EQ(cam->ImageEffects().size(), 1u);
    EXPECT_EQ(cam->ImageEffects()[0].material, fog->m);
    // No frame runs between these calls and their checks, so the effect must leave and rejoin the
    // camera within SetEnabled itself, and rejoin only once.
    fog->SetEnabled(false);
    EXPECT_TRUE(cam->ImageEffects().empty());
    fog->SetEnabled(true);
    EXPECT_EQ(cam->ImageEffects().size(), 1u);
}

TEST_F(FogCamTest, WithoutMaterialSaysSo) {
    MakeMainCamera()->GetObject().AddComponent<FogCam>();
    RunFrames(1);
    EXPECT_TRUE(engine->GetLog().Contains("no fog material", engine::LogLevel::Error));
}

struct ScreenCase {
    int width, height;
    float expectedY;
};

class FixedHighScreenTest : public testing_support::EngineTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Static, because the constructor calls it for the base class before this object's own part
    // exists.
    static engine::EngineOptions Size(const ScreenCase& c) {
        engine::EngineOptions o;
        o.screenWidth = c.width;
        o.screenHeight = c.height;
        return o;
    }
    FixedHighScreenTest() : EngineTest(Size(GetParam())) {}
};

TEST_P(FixedHighScreenTest, MovesDownOnlyAboveRatioTwo) {
    auto* obj = Scene().CreateObject("Top");
    auto* rect = obj->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({10, 100});
    obj->AddComponent<FixedHighScreen>();
    // 2340 / 1080 is 2.17, so y goes from 100 to 60; 2160 / 1080 is exactly 2 and does not move.
    // Two frames show that the shift is made once: a second one would give 20.
    RunFrames(2);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, GetParam().expectedY);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, FixedHighScreenTest,
                         ::testing::Values(ScreenCase{1080, 2340, 60}, ScreenCase{1080, 2160, 100},
                                           ScreenCase{1080, 1920, 100}));

}  // namespace

// In the real game scene the shadow camera sees the ball's skin as a caster, as it sees the
// level's blocks: the ball throws its shadow on the floor like they do.
#include "engine/render/Renderer.h"
#include "tests/support/GameScene.h"

namespace {

class ShadowCastersTest : public testing_support::GameSceneTest {};

TEST_F(ShadowCastersTest, TheBallsSkinCastsItsShadowLikeTheBlocks) {
    Boot();
    RunFrames(2);
    const engine::SceneObject* shadowObject = Scene().Find("Shadow Camera");
    ASSERT_NE(shadowObject, nullptr);
    const auto* shadowCamera = shadowObject->GetComponent<engine::Camera>();
    ASSERT_NE(shadowCamera, nullptr);
    bool ball = false, block = false;
    for (const auto& d : engine::Renderer::CollectDraws(Scene(), *shadowCamera)) {
        // What the shadow pass draws: shadow-casting, opaque meshes.
        if (!d.castShadows || !d.mesh || (d.material && d.material->transparent) || !d.source) continue;
        const std::string path = d.source->GetObject().Path();
        // The comparison is case-sensitive, so the odd spelling has to match the object's name in
        // the scene.
        ball = ball || path.starts_with("Player/SKin/");
        block = block || d.source->GetObject().CompareTag("LevelTarget");
    }
    EXPECT_TRUE(block) << "the level's targets cast shadows";
    EXPECT_TRUE(ball) << "the ball's skin casts its shadow";
}

}  // namespace
