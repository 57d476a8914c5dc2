#pragma once
// WebApp: the application in a browser page (the WebAssembly build). The page's canvas with a
// WebGL 2 context, which the renderer drives as GL ES 3.0; the mouse and every finger go into
// Input through SdlInput as on the desktop, so the game sees the same first touch.
//
// The browser owns the loop: Start() hands it a frame body that it calls once per display
// refresh (requestAnimationFrame), and returns to the page for good. Each call banks the real
// time since the last and runs as many game frames of `Clock::kFrameTime` as it covers (at
// most kMaxFramesPerPresent, the rest of a stall is dropped), then draws the latest state once;
// frame numbers are these game frames, as in App.
//
// The canvas follows the size the page lays it out at, in device pixels (capped, see
// kMaxPixels), so a phone in portrait draws at its own resolution.
//
// The store lives on the page's IndexedDB (the page mounts it at the data folder before the
// program starts): after each frame in which a write was committed, and when the page is
// hidden, the page copies the file system into it. The page is told of the first frame, of each
// presented frame and of the end of the game through `Module.slingfall*` hooks (web/shell.js).

#include "engine/app/FrameBank.h"
#include "engine/core/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WebAppOptions {
    std::filesystem::path fontFile;
    // Around each game frame, with its number (from 1).
    std::function<void(std::uint64_t frame)> beforeFrame;
    std::function<void(std::uint64_t frame)> afterFrame;
};

class WebApp {
public:
    static constexpr int kMaxFramesPerPresent = FrameBank::kMaxFramesPerPresent;
    // The most pixels the canvas is drawn at (a 1080 x 1920 screen); a larger display is
    // scaled up by the browser.
    static constexpr int kMaxPixels = 1080 * 1920;

    // Makes the WebGL 2 context on the page's canvas and installs the GL renderer. The error
    // says what was missing (no WebGL 2, a shader log).
    static Result<std::unique_ptr<WebApp>> Create(Engine& engine, const WebAppOptions& options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Hands the frame body to the browser, which calls it from now on, and returns: the app and
    // its engine must then live as long as the page (the caller leaves them to it).
    void Start();
    // One display refresh: input, the due game frames, the drawing. Public for the C callback.
    void Tick();

private:
    WebApp(Engine& engine, const WebAppOptions& options) : _engine(engine), _options(options) {}
    void PumpEvents();
    void FollowCanvasSize();
    int DueFrames();
    void End();

    Engine& _engine;
    WebAppOptions _options;
    void* _window = nullptr;   // SDL_Window*
    void* _context = nullptr;  // SDL_GLContext
    int _width = 0, _height = 0;  // the canvas's drawing buffer, device pixels
    FrameBank _bank;
    std::chrono::steady_clock::time_point _last;
    std::uint64_t _frame = 0;
    bool _presented = false;
    bool _storeDirty = false;
    bool _ended = false;
};

}  // namespace engine
