#include "engine/app/WebApp.h"

#include "engine/Engine.h"
#include "engine/app/SdlInput.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlRenderer.h"
#include "engine/store/KeyValueStore.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

void TickCallback(void* app) { static_cast<WebApp*>(app)->Tick(); }

// The canvas's laid-out size in device pixels, scaled down to at most `maxPixels` in all.
void CanvasPixels(int maxPixels, int& width, int& height) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    double w = std::max(1.0, cssW * ratio), h = std::max(1.0, cssH * ratio);
    if (w * h > maxPixels) {
        const double k = std::sqrt(maxPixels / (w * h));
        w *= k;
        h *= k;
    }
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
}

}  // namespace

Result<std::unique_ptr<WebApp>> WebApp::Create(Engine& engine, const WebAppOptions& options) {
    using R = Result<std::unique_ptr<WebApp>>;
    std::unique_ptr<WebApp> app(new WebApp(engine, options));
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    // The page's own keys (reload, zoom) stay the browser's: only the canvas takes them.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return R::Fail(std::string("the page's canvas cannot be used: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own buffers
    CanvasPixels(kMaxPixels, app->_width, app->_height);
    SDL_Window* win = SDL_CreateWindow("Slingfall", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, app->_width,
                                       app->_height, SDL_WINDOW_OPENGL);
    if (!win) return R::Fail(std::string("the page's canvas cannot be used: ") + SDL_GetError());
    app->_window = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) return R::Fail(std::string("this browser has no WebGL 2: ") + SDL_GetError());
    app->_context = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    // The canvas keeps the page's layout size; its drawing buffer is ours.
    emscripten_set_canvas_element_size(kCanvas, app->_width, app->_height);

    GlRendererOptions ro;
    ro.gles = true;
    ro.fontFile = options.fontFile;
    ro.firstFrameInWindow = true;
    ro.outputWidth = app->_width;
    ro.outputHeight = app->_height;
    ro.multisampledTextures = false;  // WebGL 2 has none: multisampled renderbuffers, resolved
    auto renderer = GlRenderer::Create(engine.GetLog(), ro);
    if (!renderer) return R::Fail(renderer.Error());
    if (auto ready = renderer.Value()->SetupStatus(); !ready) return R::Fail(ready.Error());
    renderer.Value()->SetOutputSize(app->_width, app->_height);
    engine.SetRenderer(std::move(renderer.Value()));
    engine.GetInput().SetScreenSize(app->_width, app->_height);
    // Each committed write is copied into IndexedDB after its frame; what was written before
    // this (the defaults the engine set, options from the page's address) after the first.
    WebApp* self = app.get();
    engine.GetStore().SetCommitListener([self] { self->_storeDirty = true; });
    app->_storeDirty = !engine.GetStore().IsInMemory();
    return R(std::move(app));
}

WebApp::~WebApp() {
    _engine.GetStore().SetCommitListener(nullptr);
    if (_context) {
        _engine.SetRenderer(nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    }
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
}

void WebApp::Start() {
    _last = std::chrono::steady_clock::now();
    _bank.Start();  // the first refresh has its frame at once
    // 0: the browser's own refresh rate; 0: the caller goes on (a simulated endless loop would
    // unwind the caller's stack, destructors and all).
    emscripten_set_main_loop_arg(TickCallback, this, 0, 0);
}

void WebApp::FollowCanvasSize() {
    int w = 0, h = 0;
    CanvasPixels(kMaxPixels, w, h);
    if (w == _width && h == _height) return;
    _width = w;
    _height = h;
    SDL_SetWindowSize(static_cast<SDL_Window*>(_window), w, h);
    emscripten_set_canvas_element_size(kCanvas, w, h);
    _engine.GetInput().SetScreenSize(w, h);
    _engine.GetRenderer().SetOutputSize(w, h);
}

void WebApp::PumpEvents() {
    auto* win = static_cast<SDL_Window*>(_window);
    Input& in = _engine.GetInput();
    // SDL scales the mouse from the canvas's CSS pixels to the window's size, which is the
    // drawing buffer's (FollowCanvasSize keeps them one); fingers come in 0..1 of the canvas.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    const SdlPointerScale scale{static_cast<float>(_width) / static_cast<float>(std::max(ww, 1)),
                                static_cast<float>(_height) / static_cast<float>(std::max(wh, 1)),
                                static_cast<float>(_width), static_cast<float>(_height)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (QueueSdlInput(e, in, scale)) continue;
        if (e.type == SDL_QUIT) _engine.RequestQuit();
    }
}

int WebApp::DueFrames() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return _bank.Take(elapsed);
}

void WebApp::Tick() {
    if (_ended) return;
    FollowCanvasSize();
    PumpEvents();
    const int due = DueFrames();
    const double started = emscripten_get_now();
    int ran = 0;
    while (ran < due && !_engine.QuitRequested()) {
        ++_frame;
        ++ran;
        if (_options.beforeFrame) _options.beforeFrame(_frame);
        _engine.RunFrame(Clock::kFrameTime);
        if (_options.afterFrame) _options.afterFrame(_frame);
    }
    if (ran > 0) {
        const double updated = emscripten_get_now();
        Renderer& renderer = _engine.GetRenderer();
        auto* gl = dynamic_cast<GlRenderer*>(&renderer);
        const bool direct = _width == renderer.OutputWidth() && _height == renderer.OutputHeight();
        if (gl) gl->SetDrawIntoWindow(direct);
        renderer.RenderFrame(_engine.GetScene());
        if (gl) gl->PresentToDefault(_width, _height);
        // The browser shows the drawing buffer when this call returns.
        if (!_presented) {
            _presented = true;
            EM_ASM({ if (Module.slingfallFirstFrame) Module.slingfallFirstFrame(); });
        }
        // The frame number, and the milliseconds of game work and of drawing in this refresh.
        EM_ASM({ if (Module.slingfallFrame) Module.slingfallFrame($0, $1, $2); }, static_cast<double>(_frame),
               updated - started, emscripten_get_now() - updated);
    }
    if (_storeDirty) {
        _storeDirty = false;
        EM_ASM({ if (Module.slingfallSyncStore) Module.slingfallSyncStore(); });
    }
    if (_engine.QuitRequested()) End();
}

void WebApp::End() {
    _ended = true;
    emscripten_cancel_main_loop();
    _engine.Shutdown();
    EM_ASM({
        if (Module.slingfallSyncStore) Module.slingfallSyncStore();
        if (Module.slingfallEnded) Module.slingfallEnded($0);
    }, _engine.ExitCode());
}

}  // namespace engine
