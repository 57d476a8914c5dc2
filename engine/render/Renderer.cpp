/*
 * Holds the renderer steps that need no GL: choosing and ordering cameras, gathering their draw
 * items and filling the UI batch. NullRenderer runs a frame from these, counting camera passes
 * instead of drawing them. BuildUi creates the UI pass on first use and must run before the
 * batch's frame is ended.
 */
#include "engine/render/Renderer.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

bool Renderer::SupportsFormat(RenderTextureFormat) const { return true; }

RenderView Renderer::ViewOf(const Camera& camera) {
    RenderView v;
    const Transform& t = camera.GetTransform();
    v.position = t.Position();
    v.forward = t.Forward();
    v.up = t.Up();
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    return v;
}

std::vector<DrawItem> Renderer::CollectDraws(const Scene& scene, const Camera& camera) {
    std::vector<DrawItem> out;
    const RenderView view = ViewOf(camera);
    for (RenderComponent* rc : scene.FindObjectsOfType<RenderComponent>()) {
        if (!rc->Enabled()) continue;
        const int layer = rc->GetObject().Layer();
        // The range test comes first because shifting a 32-bit value by a negative amount or by 32
        // or more is undefined. Layer 3 is drawn when the mask contains 8.
        if (layer < 0 || layer > 31 || !(camera.cullingMask & (1u << static_cast<unsigned>(layer)))) continue;
        rc->CollectDraws(view, out);
    }
    return out;
}

std::vector<Camera*> Renderer::FrameCameras(const Scene& scene) {
    std::vector<Camera*> cams;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->Enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        // Target cameras go first whatever their depth, so their textures are drawn before the
        // screen cameras run: a target camera at depth 5 precedes a screen camera at -1.
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    return cams;
}

void Renderer::BuildUi(Scene& scene) {
    Engine& engine = scene.GetEngine();
    if (!_ui) _ui = std::make_unique<UiPass>(engine.GetLog(), engine.GetResources());
    // A 540-wide screen with a 1080-wide output gives a scale of 2. An unknown screen size gives
    // 1, avoiding a division by zero.
    const Input& in = engine.GetInput();
    const Vector2 outputScale{
        in.ScreenWidth() > 0 ? static_cast<float>(std::max(1, _outputWidth)) / static_cast<float>(in.ScreenWidth()) : 1.0f,
        in.ScreenHeight() > 0 ? static_cast<float>(std::max(1, _outputHeight)) / static_cast<float>(in.ScreenHeight()) : 1.0f};
    FontAtlas* font = Font();
    const auto canvases = engine.GetEventSystem().SortedCanvases();
    const Batch2D::Mark start = _batch.GetMark();
    const std::uint64_t generation = font ? font->Generation() : 0;
    _ui->Draw(canvases, _batch, font, outputScale);
    // The atlas filled up and was cleared part way: the quads before that point at glyphs that
    // are gone. Draw once more; this frame's glyphs alone fit.
    if (font && font->Generation() != generation) {
        // Drops the first attempt's quads, which would otherwise stay in the batch beneath the
        // second.
        _batch.Rewind(start);
        _ui->Draw(canvases, _batch, font, outputScale);
    }
}

void NullRenderer::RenderCamera(Camera& camera, std::optional<ShaderKind>) {
    ++_stats.cameraRenders;
    if (camera.targetTexture) ++camera.targetTexture->renderCount;
}

void NullRenderer::RenderFrame(Scene& scene) {
    for (Camera* c : FrameCameras(scene)) RenderCamera(*c, std::nullopt);
    BuildUi(scene);
    ++_stats.frames;
    // Last, once the UI quads are in the batch.
    _batch.EndFrame();
}

void NullRenderer::SetFont(std::unique_ptr<FontAtlas> font) { _font = std::move(font); }

Status NullRenderer::SaveScreenshot(const std::filesystem::path& file) {
    return Status::Fail("cannot write " + file.string() + ": nothing is drawn without a GL context");
}

}  // namespace engine
