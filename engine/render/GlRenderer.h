#pragma once
// GlRenderer: the forward renderer on OpenGL 3.3 core or OpenGL ES 3.0 (the same code and
// shaders; only the shader header differs). Needs a current GL context, made by the App.
//
// A frame renders into our own buffers: a 4x multisampled colour + depth target (textures the
// fog pass or a plain copy reads sample by sample into the output; on GL ES 3.0 renderbuffers,
// resolved to a colour and a depth texture first), then the UI batch on top. Offscreen,
// screenshots read the output texture back; a window is drawn into directly (see
// SetDrawIntoWindow). Nothing in the header needs GL.

#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

class Log;
class TextMesh;

struct GlRendererOptions {
    bool gles = false;  // the context is GL ES 3.0 (shader header and a few formats differ)
    int samples = 4;    // multisampling of the scene target; 0 or 1: none
    std::filesystem::path fontFile;  // empty: text is not drawn
    // Set: the set-up after the version check (compiling the UI program, its first draw, which
    // software GL turns into machine code) runs on a thread of its own while the caller loads
    // the scene and lays out the first frame. The context moves there and back through this
    // call: `bind(true)` makes it current on the calling thread, `bind(false)` releases it.
    // The caller's thread must not touch GL until a renderer call has taken it back.
    std::function<void(bool bind)> bindContext;
    // The first frame goes straight into the window (framebuffer 0), not an offscreen target:
    // the set-up's first draw then goes where the frame's will.
    bool firstFrameInWindow = false;
    // The size the first frame renders at (0: not known). With it the set-up also makes the
    // frame's scene targets and the first use of every scene program (lit, shadow caster,
    // fog), so software GL compiles them off the caller's thread.
    int outputWidth = 0, outputHeight = 0;
    // Where the context has multisampled textures (GL 3.2, GL ES 3.1) the fog or copy pass
    // reads the multisampled scene itself; false resolves it with a blit first, as a GL ES 3.0
    // context must. The two give the same picture.
    bool multisampledTextures = true;
};

class GlRenderer final : public Renderer {
public:
    // Checks the context (GL 3.3 / ES 3.0 or newer) and compiles the UI shader; the error names
    // the version found or the shader with its compiler log. The scene's shaders (lit, shadow
    // caster, fog, copy) are compiled on first use, or by the set-up when it knows the output
    // size; one that fails is one error line with its log and what needs it is skipped (the UI
    // still draws). With `bindContext` the UI shader
    // is compiled in the background and its failure is the answer of SetupStatus().
    static Result<std::unique_ptr<GlRenderer>> Create(Log& log, const GlRendererOptions& options);
    // Waits for a background set-up (taking the context back onto this thread, then drawing the
    // shadow passes asked for meanwhile) and answers how it went: failed, nothing of ours can
    // be drawn (the frame then draws nothing).
    Status SetupStatus();
    ~GlRenderer() override;

    std::string_view Name() const override { return _gles ? "gles3" : "gl33"; }
    bool IsNull() const override { return false; }
    void RenderCamera(Camera& camera, std::optional<ShaderKind> replacement) override;
    void RenderFrame(Scene& scene) override;
    Status SaveScreenshot(const std::filesystem::path& file) override;
    void Finish() override;

    // Copies the output of the last frame to the default framebuffer (the window), scaled to
    // `width` x `height` drawable pixels. Nothing to do when the frame was drawn into the window.
    void PresentToDefault(int width, int height);
    // Draws the frame's last passes (the scene copy or fog, the UI) straight into the window's
    // back buffer instead of our output texture, saving a full-screen copy per frame; a first
    // copy costs tens of milliseconds of shader compiling on software GL at start-up. Only
    // while the output size is the window's drawable size. Screenshots then read the back
    // buffer, so take them before the swap.
    void SetDrawIntoWindow(bool on) { _drawIntoWindow = on; }
    bool DrawsIntoWindow() const { return _drawIntoWindow; }
    // The last frame's pixels, RGBA, rows from the top.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height);
    // The GL_VERSION text of the context.
    const std::string& VersionText() const { return _version; }
    // The text font, opened on first use (the UI pass draws its runs with it); none when the
    // file is missing (one error line, text then draws nothing).
    FontAtlas* Font() override;

    struct Impl;

private:
    GlRenderer(Log& log, bool gles);
    void DrawCamera(Scene* scene, Camera& camera, bool toScreen);
    void DrawUi();
    // The GL set-up after the version check; runs on the set-up thread or in Create.
    Status Setup(const GlRendererOptions& options);
    bool SetupPending() const { return _setupThread.joinable(); }
    // A shadow caster pass: what it draws and from where, taken when it is asked for. One asked
    // for while the set-up still runs is drawn once the context is back, before anything can
    // read its target.
    struct CasterPass;
    CasterPass TakeCasterPass(Camera& camera);
    void DrawCasterPass(const CasterPass& pass);

    Log& _log;
    bool _gles;
    std::string _version;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<FontAtlas> _font;
    std::filesystem::path _fontFile;
    bool _fontTried = false;
    bool _drawIntoWindow = false;
    std::function<void(bool)> _bindContext;
    std::thread _setupThread;
    Status _setupStatus;
    std::vector<CasterPass> _pendingPasses;
};

}  // namespace engine
