#pragma once
// Renderer: draws the scene through its cameras, owns the shader globals and the UI batch.
// Two implementations: the GL renderer (desktop GL 3.3 core or GL ES 3.0, one code path) and
// `NullRenderer` for headless runs, which draws nothing but keeps every piece of state
// (globals, per-camera render counts, the batch's last frame) so tests can read it.
//
// A frame: cameras with a target texture first, then the others, each by `depth`; each camera
// draws the opaque items of the layers in its culling mask, then the transparent ones back to
// front, then its image effects (fog); the UI batch goes on top of the screen.

#include "engine/core/Result.h"
#include "engine/render/Batch2D.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/UiPass.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class Scene;

struct RenderStats {
    std::uint64_t frames = 0;         // frames rendered
    std::uint64_t cameraRenders = 0;  // camera passes (frame cameras and Render() calls)
    std::uint64_t drawCalls = 0;      // last frame
    std::uint64_t triangles = 0;      // last frame
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual std::string_view Name() const = 0;
    // True when nothing is actually drawn (headless).
    virtual bool IsNull() const = 0;

    // Draws one camera now (`Camera::Render`), optionally with a replacement shader.
    virtual void RenderCamera(Camera& camera, std::optional<ShaderKind> replacement) = 0;
    // Draws the whole frame: every enabled camera by order, then the UI batch.
    virtual void RenderFrame(Scene& scene) = 0;
    // Reads the last frame back and writes it as a PNG. The null renderer has nothing to show.
    virtual Status SaveScreenshot(const std::filesystem::path& file) = 0;
    // Waits until the GPU has finished the frame (benchmarks; nothing to wait for headless).
    virtual void Finish() {}
    // The size of what the frame renders into (the window's drawable or the offscreen buffer).
    virtual void SetOutputSize(int width, int height) { _outputWidth = width; _outputHeight = height; }
    int OutputWidth() const { return _outputWidth; }
    int OutputHeight() const { return _outputHeight; }

    // Whether a render texture format can be rendered into (R8 is on every GL 3.3 / ES 3.0).
    virtual bool SupportsFormat(RenderTextureFormat format) const;

    ShaderGlobals& Globals() { return _globals; }
    const ShaderGlobals& Globals() const { return _globals; }
    Batch2D& UiBatch() { return _batch; }
    const RenderStats& Stats() const { return _stats; }

    // What `camera` draws of `scene`: every enabled render component on an active object whose
    // layer is in the culling mask. The same list on every renderer.
    static std::vector<DrawItem> CollectDraws(const Scene& scene, const Camera& camera);
    static RenderView ViewOf(const Camera& camera);
    // Cameras of a frame in render order: enabled ones with a target texture, then the
    // others, each group by depth (stable).
    static std::vector<Camera*> FrameCameras(const Scene& scene);

    // Fills the UI batch with every canvas of `scene`'s engine (EventSystem order), scaled from
    // the screen the canvases lay out for to the output size. Part of RenderFrame.
    void BuildUi(Scene& scene);
    // The UI pass (its sprite cache); made on the first frame.
    UiPass* GetUiPass() { return _ui.get(); }
    // The font text is drawn with; none draws no text (the null renderer).
    virtual FontAtlas* Font() { return nullptr; }

protected:
    ShaderGlobals _globals;
    Batch2D _batch;
    RenderStats _stats;
    std::unique_ptr<UiPass> _ui;
    int _outputWidth = 1080, _outputHeight = 1920;
};

class NullRenderer final : public Renderer {
public:
    std::string_view Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void RenderCamera(Camera& camera, std::optional<ShaderKind> replacement) override;
    void RenderFrame(Scene& scene) override;
    Status SaveScreenshot(const std::filesystem::path& file) override;
    // Text is laid out into the batch only with a font (none by default: headless runs skip
    // glyph rasterising); tests give one to see the text runs.
    void SetFont(std::unique_ptr<FontAtlas> font);
    FontAtlas* Font() override { return _font.get(); }

private:
    std::unique_ptr<FontAtlas> _font;
};

}  // namespace engine
