#include "engine/app/App.h"

#include "engine/Engine.h"
#include "engine/app/SdlInput.h"
#include "engine/render/GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace engine {

namespace {

// Seconds since this process started (from /proc/self/stat), for the start-up measure.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::size_t pos = close + 2;
    // Field 22 (starttime, clock ticks since boot); we are at field 3.
    for (int field = 3; field < 22 && pos < s.size(); ++field) pos = s.find(' ', pos) + 1;
    const double startTicks = std::strtod(s.c_str() + pos, nullptr);
    std::ifstream up("/proc/uptime");
    double uptime = 0;
    up >> uptime;
    return uptime - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sanitizer builds close everything at the end so their leak check sees only what is lost.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0";
}

}  // namespace

Result<std::unique_ptr<App>> App::Create(Engine& engine, const WindowOptions& options) {
    using R = Result<std::unique_ptr<App>>;
    std::unique_ptr<App> app(new App(engine, options));
    // The process start is known to a clock tick only; the phases after it are timed finely.
    app->_marks.created = SecondsSinceProcessStart();
    app->_anchor = std::chrono::steady_clock::now();
    WindowOptions& o = app->_options;
    if (EnvSet("SLINGFALL_GLES")) o.gles = true;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    // A hidden context with no display to reach goes to the offscreen driver at once: SDL would
    // first try X11 and Wayland, and the Wayland client prints an "error:" line of its own when
    // it finds no session. SDL_VIDEODRIVER in the environment still wins over this hint.
    if (o.hidden && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string first = SDL_GetError();
        // No display: headless screenshots can still use SDL's offscreen driver (EGL).
        if (!o.hidden) return R::Fail("no window can be opened: " + first);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return R::Fail("no GL context can be made without a display: " + first + "; offscreen driver: " + SDL_GetError());
    }
    app->_sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own buffers
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, o.width), std::max(1, o.height), flags);
    if (!win) return R::Fail(std::string("the window could not be created: ") + SDL_GetError());
    app->_window = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx)
        return R::Fail(std::string(o.gles ? "no GL ES 3.0" : "no OpenGL 3.3 core") + " context: " + SDL_GetError());
    app->_context = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    if (!o.hidden) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    else SDL_GL_SetSwapInterval(0);
    app->_marks.window = app->SinceStart();

    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win, &dw, &dh);
    if (o.hidden) {
        dw = o.width;
        dh = o.height;
    }
    GlRendererOptions ro;
    ro.gles = o.gles;
    ro.fontFile = o.fontFile;
    // The renderer's set-up (the programs of the first frame and their first draws, which
    // software GL compiles to machine code) runs on its own thread while the scene loads, the
    // first update runs and the first frame is laid out.
    ro.bindContext = [win, ctx](bool bind) { SDL_GL_MakeCurrent(win, bind ? ctx : nullptr); };
    ro.firstFrameInWindow = !o.hidden;
    // The first frame's scene targets and passes are made there too, at the frame's size.
    ro.outputWidth = dw;
    ro.outputHeight = dh;
    auto renderer = GlRenderer::Create(engine.GetLog(), ro);
    if (!renderer) return R::Fail(renderer.Error());
    renderer.Value()->SetOutputSize(dw, dh);
    engine.SetRenderer(std::move(renderer.Value()));
    engine.GetRenderer().SetOutputSize(dw, dh);
    engine.GetInput().SetScreenSize(dw, dh);
    app->_marks.renderer = app->SinceStart();
    return R(std::move(app));
}

double App::SinceStart() const {
    return _marks.created + std::chrono::duration<double>(std::chrono::steady_clock::now() - _anchor).count();
}

App::~App() {
    // GL objects go while the context is still current.
    if (_context) {
        // A renderer set-up still running gives the context back first.
        if (auto* gl = dynamic_cast<GlRenderer*>(&_engine.GetRenderer())) (void)gl->SetupStatus();
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
        _engine.SetRenderer(nullptr);
        if (_options.endWithProcess && !kLeakChecked) return;  // the context, window and video go with the process
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    }
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void App::PumpEvents() {
    SDL_Event e;
    auto* win = static_cast<SDL_Window*>(_window);
    Input& in = _engine.GetInput();
    // Window points to drawable pixels (high-DPI screens have more pixels than points).
    const auto measure = [win] {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(win, &ww, &wh);
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        return SdlPointerScale{static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                               static_cast<float>(dh) / static_cast<float>(std::max(wh, 1)), static_cast<float>(dw),
                               static_cast<float>(dh)};
    };
    SdlPointerScale scale = measure();
    while (SDL_PollEvent(&e)) {
        if (_options.ignoreWindowInput) {
            if (e.type == SDL_QUIT) _engine.RequestQuit();
            continue;
        }
        if (QueueSdlInput(e, in, scale)) continue;
        switch (e.type) {
            case SDL_QUIT: _engine.RequestQuit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    scale = measure();
                    const int dw = static_cast<int>(scale.drawableWidth), dh = static_cast<int>(scale.drawableHeight);
                    in.SetScreenSize(dw, dh);
                    _engine.GetRenderer().SetOutputSize(dw, dh);
                }
                break;
            default: break;
        }
    }
}

int App::DueFrames(std::chrono::steady_clock::time_point& last) {
    double elapsed = 0;
    if (_options.displayRate > 0) {
        elapsed = 1.0 / _options.displayRate;
    } else {
        const auto now = std::chrono::steady_clock::now();
        elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    return _bank.Take(elapsed);
}

std::uint64_t App::Run() {
    auto* win = static_cast<SDL_Window*>(_window);
    auto last = std::chrono::steady_clock::now();
    std::uint64_t frame = 0;
    bool presented = false;
    _bank.Start();
    auto* gl = dynamic_cast<GlRenderer*>(&_engine.GetRenderer());
    if (_options.onReady) _options.onReady();
    _marks.running = SinceStart();
    const auto done = [&] { return _options.frames >= 0 && frame >= static_cast<std::uint64_t>(_options.frames); };
    while (!done()) {
        if (!_options.hidden) PumpEvents();
        // Offscreen there is no display to keep pace with: one frame, one picture.
        const int due = _options.hidden ? 1 : DueFrames(last);
        int ran = 0;
        bool shot = false;
        while (ran < due && !done()) {
            ++frame;
            ++ran;
            if (_options.beforeFrame) _options.beforeFrame(frame);
            _engine.RunFrame(Clock::kFrameTime);
            if (frame == 1) _marks.updated = SinceStart();
            if (_options.afterFrame) _options.afterFrame(frame);
            // The screenshot is of its own frame: the frames after it wait for the next present.
            shot = !_options.screenshot.empty() && static_cast<std::int64_t>(frame) == _options.screenshotFrame;
            if (shot || _engine.QuitRequested()) break;
        }
        if (ran == 0) {
            // A display faster than the game: nothing new to draw until the next frame is due.
            if (_options.displayRate <= 0) {
                const double wait = Clock::kFrameTime - _bank.Banked();
                if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
            if (_engine.QuitRequested()) break;
            continue;
        }
        Renderer& renderer = _engine.GetRenderer();
        int dw = 1, dh = 1;
        if (!_options.hidden) SDL_GL_GetDrawableSize(win, &dw, &dh);
        // A window whose drawable matches the output is drawn into directly (no copy per frame).
        if (gl) gl->SetDrawIntoWindow(!_options.hidden && dw == renderer.OutputWidth() && dh == renderer.OutputHeight());
        renderer.RenderFrame(_engine.GetScene());
        const bool first = !presented;
        if (first) _marks.rendered = SinceStart();
        // The renderer's set-up has finished by now; without the UI program nothing can be drawn.
        if (first && gl)
            if (auto ready = gl->SetupStatus(); !ready) {
                _engine.GetLog().Error("Renderer: {}; nothing can be drawn", ready.Error());
                _engine.RequestQuit(1);
                break;
            }
        // Before the swap: a frame drawn into the window is only in the back buffer until then.
        if (shot) {
            if (auto s = renderer.SaveScreenshot(_options.screenshot); !s) {
                _engine.GetLog().Error("Screenshot: {}", s.Error());
                _engine.RequestQuit(1);
            } else {
                _engine.GetLog().Info("Screenshot written to {}", _options.screenshot.string());
            }
        }
        if (!_options.hidden && gl) {
            gl->PresentToDefault(dw, dh);
            SDL_GL_SwapWindow(win);
        }
        presented = true;
        if (first) {
            _firstFrame = _marks.firstFrame = SinceStart();
            const std::string line = fmt::format(
                "Start-up: first frame at {:.3f} s (process and engine {:.3f}, window {:.3f}, renderer {:.3f}, scene {:.3f}, "
                "first frame {:.3f}: update {:.3f}, draw {:.3f}, present {:.3f})",
                _marks.firstFrame, _marks.created, _marks.window - _marks.created, _marks.renderer - _marks.window,
                _marks.running - _marks.renderer, _marks.firstFrame - _marks.running, _marks.updated - _marks.running,
                _marks.rendered - _marks.updated, _marks.firstFrame - _marks.rendered);
            _engine.GetLog().Info(line);
            // SLINGFALL_STARTUP_REPORT=1 shows it whatever the log filter (start-up profiling).
            if (EnvSet("SLINGFALL_STARTUP_REPORT")) {
                // The monotonic stamp lets a parent process time the start-up exactly.
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch()).count();
                fmt::print(stderr, "{}\nfirst-frame-monotonic-ns {}\n", line, ns);
            }
        }
        if (shot && _options.quitAfterScreenshot) _engine.RequestQuit();
        if (_engine.QuitRequested()) break;
    }
    _engine.Shutdown();
    return frame;
}

}  // namespace engine
