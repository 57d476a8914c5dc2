#pragma once
// App: the desktop application. An SDL2 window (portrait 540 x 960 by default, resizable,
// high-DPI aware, vsync) with an OpenGL 3.3 core context through libepoxy, or a GL ES 3.0
// context with the same renderer (`gles`, or SLINGFALL_GLES=1). The mouse and every finger
// go into Input (SdlInput), which follows the first touch; Escape is the back key, closing
// the window quits.
//
// The game runs in frames of game time `Clock::kFrameTime` (1/60 s) whatever the display does:
// the real time between presents is banked, and as many game frames run as it covers (none
// on a fast display between two due frames, two on a 30 Hz one), then the latest state is
// drawn once. A stall runs at most `kMaxFramesPerPresent` frames and drops the rest. Frame
// numbers (the scripts', the trace's, the screenshot's) are these game frames.
//
// After the first frame one line says where the start-up time went (shown on stderr whatever
// the log filter when SLINGFALL_STARTUP_REPORT=1, with a line "first-frame-monotonic-ns N" of
// the steady clock for the start-up benchmark).
//
// `hidden` makes an offscreen context for headless screenshots: a hidden window, or SDL's
// offscreen video driver when there is no display; it runs one game frame per present.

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

struct WindowOptions {
    int width = 540, height = 960;  // window size in screen coordinates
    bool gles = false;
    bool hidden = false;       // offscreen: no visible window, one game frame per present
    bool vsync = true;
    std::string title = "Slingfall";
    std::int64_t frames = -1;  // game frames to run; < 0: until quit
    // > 0: the display is taken to present this many times a second, each present counting
    // 1/displayRate s of real time, however long it really took (tests run a 30 Hz or a 144 Hz
    // display in no time); 0: the real clock.
    double displayRate = 0;
    // The window's pointer and size are not the game's (a replay feeds the input): the game
    // keeps the screen size it started with, drawn scaled into the window.
    bool ignoreWindowInput = false;
    std::filesystem::path screenshot;  // written after frame `screenshotFrame`
    std::int64_t screenshotFrame = 1;
    bool quitAfterScreenshot = false;
    std::filesystem::path fontFile;
    // Around each game frame, with its number (from 1).
    std::function<void(std::uint64_t frame)> beforeFrame;
    std::function<void(std::uint64_t frame)> afterFrame;
    // Called once the GL renderer is installed and before the first frame.
    std::function<void()> onReady;
    // The process ends right after this App: the window, its GL context and SDL's video are
    // left for the process's exit to close (destroying a software GL context takes tens of
    // milliseconds). The renderer's objects still go; the engine shuts down as ever. Sanitizer
    // builds close everything all the same, for their leak check.
    bool endWithProcess = false;
};

class App {
public:
    static constexpr int kMaxFramesPerPresent = FrameBank::kMaxFramesPerPresent;

    // Opens the window and the context and installs the GL renderer into the engine. The error
    // says what was missing (no display and no offscreen driver, GL too old, a shader log).
    static Result<std::unique_ptr<App>> Create(Engine& engine, const WindowOptions& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs frames until quit (or the frame count), then the engine's shutdown. Answers the
    // number of frames run; a failed screenshot sets the engine's exit code to 1.
    std::uint64_t Run();
    // Seconds from process start to the first presented frame (0 before it).
    double FirstFrameSeconds() const { return _firstFrame; }
    // Where the start-up time went, seconds from process start (logged after the first frame).
    struct StartupMarks {
        double created = 0;   // App::Create began (process loading and engine set-up before it)
        double window = 0;    // window and GL context made
        double renderer = 0;  // GL renderer ready
        double running = 0;   // Run began (the scene was loaded in between)
        double updated = 0;   // the first frame's game work done (Engine::RunFrame)
        double rendered = 0;  // the first frame drawn (not yet presented)
        double firstFrame = 0;  // the first frame presented
    };
    const StartupMarks& Startup() const { return _marks; }

private:
    App(Engine& engine, const WindowOptions& options) : _engine(engine), _options(options) {}
    void PumpEvents();
    // Game frames due since the last present (real time banked in `_bank`).
    int DueFrames(std::chrono::steady_clock::time_point& last);
    FrameBank _bank;
    double SinceStart() const;  // seconds from process start

    Engine& _engine;
    WindowOptions _options;
    void* _window = nullptr;   // SDL_Window*
    void* _context = nullptr;  // SDL_GLContext
    bool _sdlStarted = false;
    double _firstFrame = 0;
    StartupMarks _marks;
    std::chrono::steady_clock::time_point _anchor;  // when `_marks.created` was taken
};

}  // namespace engine
