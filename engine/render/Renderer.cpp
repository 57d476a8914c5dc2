#include "engine/render/Renderer.h"

#include "engine/render/Camera.h"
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
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    return cams;
}

void NullRenderer::RenderCamera(Camera& camera, std::optional<ShaderKind>) {
    ++_stats.cameraRenders;
    if (camera.targetTexture) ++camera.targetTexture->renderCount;
}

void NullRenderer::RenderFrame(Scene& scene) {
    for (Camera* c : FrameCameras(scene)) RenderCamera(*c, std::nullopt);
    ++_stats.frames;
    _batch.EndFrame();
}

Status NullRenderer::SaveScreenshot(const std::filesystem::path& file) {
    return Status::Fail("cannot write " + file.string() + ": nothing is drawn without a GL context");
}

}  // namespace engine
