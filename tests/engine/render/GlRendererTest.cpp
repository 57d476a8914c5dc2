// The GL renderer in this process, on a hidden context (a running X server such as Xvfb, else
// SDL's offscreen driver): the multisampled scene read by the screen pass against the resolved
// one, a shadow pass asked for while the renderer's set-up still holds the context, and a
// mesh without a texture against one with a white picture.
//
// Each case runs in a child process: Mesa's driver leaves a few hundred bytes behind at exit,
// which the leak checker of sanitizer builds would pin on the whole test binary.

#include "engine/Engine.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/InChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 120, kHeight = 200;

void Expect(const std::string& out) {
    if (out.rfind("skip: ", 0) == 0) GTEST_SKIP() << out;
    EXPECT_EQ(out, "");
}

// A lit floor and a box seen from above at an angle, a light, optionally fog.
struct World {
    explicit World(engine::Engine& e, bool fog) {
        engine::Scene& scene = e.GetScene();
        auto* camObj = scene.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->GetTransform().SetPosition({0, 6, -8});
        camObj->GetTransform().SetEulerAngles({35, 0, 0});
        camera = camObj->AddComponent<engine::Camera>();
        camera->farClipPlane = 60;
        if (fog) {
            auto m = std::make_shared<engine::Material>(engine::ShaderKind::Fog);
            m->SetColor("_Color", {0.8f, 0.9f, 1, 1});
            m->SetFloat("_ChangeDis", 20);
            camera->AddImageEffect(camera, m);
        }
        lightObj = scene.CreateObject("Light");
        lightObj->GetTransform().SetPosition({0, 10, 0});
        lightObj->GetTransform().SetEulerAngles({70, 20, 0});
        lightObj->AddComponent<engine::Light>();
        auto* floor = scene.CreateObject("Floor")->AddComponent<engine::MeshRenderer>();
        floor->mesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Plane);
        floor->material = std::make_shared<engine::Material>(engine::ShaderKind::Lit, engine::Color{0.55f, 0.86f, 0.52f, 1});
        floor->castShadows = false;
        box = scene.CreateObject("Box");
        box->GetTransform().SetPosition({0, 1, 0});
        box->GetTransform().SetEulerAngles({0, 30, 0});
        auto* mr = box->AddComponent<engine::MeshRenderer>();
        mr->mesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Box);
        mr->material = std::make_shared<engine::Material>(engine::ShaderKind::Lit, engine::Color{1, 0.42f, 0.38f, 1});
    }
    engine::Camera* camera = nullptr;
    engine::SceneObject* lightObj = nullptr;
    engine::SceneObject* box = nullptr;
};

struct GlRun {
    engine::Engine engine{[] {
        engine::EngineOptions eo;
        eo.headless = false;
        eo.screenWidth = kWidth;
        eo.screenHeight = kHeight;
        return eo;
    }()};
    std::unique_ptr<engine::App> app;
    std::string error;
    explicit GlRun(const std::filesystem::path& font = {}) {
        engine.GetLog().SetSink({});
        engine::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        wo.fontFile = font;
        auto a = engine::App::Create(engine, wo);
        if (a) app = std::move(a.Value());
        else error = a.Error();
    }
    std::vector<std::uint8_t> Frame() {
        engine.RunFrame(1.0 / 60.0);
        engine.GetRenderer().RenderFrame(engine.GetScene());
        int w = 0, h = 0;
        return static_cast<engine::GlRenderer&>(engine.GetRenderer()).ReadPixels(w, h);
    }
};

int MaxDelta(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    return d;
}

// The fog pass (or the plain copy without fog) reading the multisampled textures sample by
// sample gives the picture of the resolve blit GL ES 3.0 needs, to a step of rounding.
TEST(GlRendererTest, TheMultisampledScenePassMatchesTheResolvedOne) {
    for (const bool fog : {true, false}) {
        SCOPED_TRACE(fog ? "fog pass" : "copy pass");
        Expect(testing_support::InChild([fog]() -> std::string {
            GlRun run;
            if (!run.app) return "skip: " + run.error;
            World world(run.engine, fog);
            const auto direct = run.Frame();
            engine::GlRendererOptions ro;
            ro.multisampledTextures = false;
            auto blit = engine::GlRenderer::Create(run.engine.GetLog(), ro);
            if (!blit) return "the second renderer: " + blit.Error();
            blit.Value()->SetOutputSize(kWidth, kHeight);
            run.engine.SetRenderer(std::move(blit.Value()));
            const auto resolved = run.Frame();
            if (direct.size() != resolved.size() || direct.empty()) return "no frame read back";
            std::size_t edges = 0, off = 0;
            int worst = 0;
            for (std::size_t i = 0; i < direct.size(); i += 4) {
                const int d = MaxDelta(direct, resolved, i);
                worst = std::max(worst, d);
                off += d > 0 ? 1 : 0;
                // The box's outline: a step of colour from the pixel on the left.
                if (i % (kWidth * 4) != 0) {
                    int step = 0;
                    for (std::size_t c = 0; c < 3; ++c) step = std::max(step, std::abs(int(direct[i + c]) - int(direct[i + c - 4])));
                    edges += step > 8 ? 1 : 0;
                }
            }
            if (worst > 1) return "a pixel differs by " + std::to_string(worst);
            if (off * 100 > direct.size() / 4) return std::to_string(off) + " pixels differ";
            if (edges == 0) return "the picture has no edges to resolve";
            return "";
        }));
    }
}

// SimpleShadowMap asks for its pass in LateUpdate of the first frame, while the set-up may still
// run: the pass is taken down as the scene stood then and drawn before the frame's cameras.
TEST(GlRendererTest, AShadowPassAskedForDuringTheSetUpDrawsTheSceneAsItWasAsked) {
    Expect(testing_support::InChild([]() -> std::string {
        GlRun run;
        if (!run.app) return "skip: " + run.error;
        World world(run.engine, true);
        engine::Scene& scene = run.engine.GetScene();
        auto* shadowObj = scene.CreateObject("Shadow Camera");
        shadowObj->SetParent(world.lightObj, false);
        auto* shadowCam = shadowObj->AddComponent<engine::Camera>();
        shadowCam->orthographic = true;
        shadowCam->orthographicSize = 8;
        shadowCam->nearClipPlane = 0.3f;
        shadowCam->farClipPlane = 30;
        shadowCam->allowMSAA = false;
        shadowCam->backgroundColor = engine::Color::White();
        shadowCam->SetEnabled(false);
        auto rt = std::make_shared<engine::RenderTexture>(
            engine::RenderTextureDesc{512, 512, 0, engine::RenderTextureFormat::R8}, "ShadowTexture");
        shadowCam->targetTexture = rt;
        auto& g = run.engine.GetRenderer().Globals();
        g.EnableKeyword("_ReceiveShadow");
        g.SetTexture("_ShadowTexture", rt);
        g.SetFloat("_ShadowIntensity", 0.6f);
        g.SetMatrix("_WorldToShadow", shadowCam->ProjectionMatrix() * shadowCam->WorldToCameraMatrix());

        // Asked for with the box in place, then the box leaves the view before the frame.
        shadowCam->RenderWithShader(engine::ShaderKind::ShadowCaster);
        if (rt->renderCount != 1) return "the pass was not counted when asked for";
        world.box->GetTransform().SetPosition({0, 1, 500});
        const auto withShadow = run.Frame();
        // Asked for again with the box away: no shadow.
        shadowCam->RenderWithShader(engine::ShaderKind::ShadowCaster);
        const auto noShadow = run.Frame();
        if (withShadow.size() != noShadow.size() || withShadow.empty()) return "no frame read back";
        std::size_t darker = 0, lighter = 0;
        for (std::size_t i = 0; i < withShadow.size(); i += 4) {
            const int dg = int(noShadow[i + 1]) - int(withShadow[i + 1]);
            darker += dg > 20 ? 1 : 0;
            lighter += dg < -2 ? 1 : 0;
        }
        if (darker < 100) return "the first frame shows no shadow (" + std::to_string(darker) + " darker pixels)";
        if (lighter > 0) return std::to_string(lighter) + " pixels are lighter with the shadow";
        return "";
    }));
}

// A 3D text with an outline: the rim shows round the glyphs in its own colour, and the glyphs
// stay on top of it. Black text on a grey ground, with and without a white rim.
TEST(GlRendererTest, AnOutlinedTextDrawsItsRimUnderTheGlyphs) {
    const auto font = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets/Fonts/wqy-microhei.ttc";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no font at " << font;
    Expect(testing_support::InChild([font]() -> std::string {
        GlRun run(font);
        if (!run.app) return "skip: " + run.error;
        engine::Scene& scene = run.engine.GetScene();
        auto* camObj = scene.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        auto* camera = camObj->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
        auto* textObj = scene.CreateObject("Number");
        textObj->GetTransform().SetPosition({0, 0, 4});
        auto* text = textObj->AddComponent<engine::TextMesh>();
        text->text = "8";
        text->fontSize = 64;
        text->characterSize = 0.4f;  // lines 2.56 units high
        text->color = {0, 0, 0, 1};
        const auto count = [](const std::vector<std::uint8_t>& px, auto pred) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < px.size(); i += 4) n += pred(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
            return n;
        };
        const auto dark = [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; };
        const auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
        const auto plain = run.Frame();
        text->outlineColor = engine::Color::White();
        text->outlineWidth = 4;
        const auto outlined = run.Frame();
        if (plain.empty() || outlined.size() != plain.size()) return "no frame read back";
        const std::size_t glyph = count(plain, dark), rim = count(outlined, white), kept = count(outlined, dark);
        if (glyph < 200) return "the plain text drew " + std::to_string(glyph) + " dark pixels";
        if (count(plain, white) != 0) return "white pixels without an outline";
        if (rim < glyph / 2) return "the rim drew only " + std::to_string(rim) + " white pixels";
        if (kept * 10 < glyph * 6) return "the rim covers the glyph: " + std::to_string(kept) + " of " + std::to_string(glyph) + " dark pixels left";
        return "";
    }));
}

// A mesh without a texture samples a white texel of its own (in the format and sampling of a
// loaded picture, so plain and textured meshes share the lit pass's machine code on software
// GL): it draws exactly as the same mesh with a white picture, opaque and blended alike.
TEST(GlRendererTest, AMeshWithoutATextureDrawsAsOneWithAWhitePicture) {
    for (const float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha < 1 ? "blended" : "opaque");
        Expect(testing_support::InChild([alpha]() -> std::string {
            GlRun run;
            if (!run.app) return "skip: " + run.error;
            World world(run.engine, false);
            auto* box = world.box->GetComponent<engine::MeshRenderer>();
            box->material->color.a = alpha;
            box->material->transparent = alpha < 1;
            const auto plain = run.Frame();
            box->material->texture = std::make_shared<engine::Texture>(
                "White", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
            const auto textured = run.Frame();
            if (plain.empty() || textured.size() != plain.size()) return "no frame read back";
            std::size_t off = 0;
            for (std::size_t i = 0; i < plain.size(); i += 4) off += MaxDelta(plain, textured, i) > 0 ? 1 : 0;
            if (off > 0) return std::to_string(off) + " pixels differ";
            // And the box is there at all: the only thing redder than green (floor and sky are not).
            std::size_t red = 0;
            for (std::size_t i = 0; i < plain.size(); i += 4) red += plain[i] > plain[i + 1] ? 1 : 0;
            if (red < 100) return "the box drew " + std::to_string(red) + " reddish pixels";
            return "";
        }));
    }
}

}  // namespace
