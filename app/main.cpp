// slingfall: the game's executable. Parses the command line, builds the engine, boots the
// game scene and runs it.

#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "app/Recording.h"
#include "app/Script.h"
#include "app/SessionRecorder.h"
#include "app/SessionReplay.h"
#include "app/TraceWriter.h"
#include "engine/Engine.h"
#include "engine/app/App.h"
#include "engine/app/GlDriverPreload.h"
#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"
#include "game/config/Localization.h"
#include "game/core/GameTypes.h"
#include "tools/levels/solver/AutoPlayer.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

fs::path DefaultDataDir() {
    // A variable that is set but empty counts as unset, so it falls through to the next choice
    // instead of giving a relative path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "slingfall";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/slingfall";
    return fs::current_path() / ".slingfall";
}

fs::path DefaultAssets(const char* argv0) {
    // Installed layout first (bin/../share/slingfall/assets), then the source tree.
    std::error_code ec;
    // Resolves the link to the running binary, so the result does not depend on the working
    // directory. With the error code overload a failure does not throw, and argv[0]'s folder is
    // used instead.
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    const fs::path base = ec ? fs::path(argv0).parent_path() : exe.parent_path();
    const fs::path installed = base / "../share/slingfall/assets";
    if (fs::is_directory(installed, ec)) return installed;
    return SLINGFALL_SOURCE_ASSETS;
}

// One error line on stderr; text from files in it is escaped (see engine::EscapeControls).
void Error(std::string_view line) { fmt::print(stderr, "slingfall: {}\n", engine::EscapeControls(line)); }

void ApplyPrefs(engine::KeyValueStore& store, const std::vector<PrefsAssignment>& prefs) {
    for (const auto& p : prefs) {
        switch (p.type) {
            case PrefsAssignment::Type::Int: store.SetInt(p.key, p.intValue); break;
            case PrefsAssignment::Type::Float: store.SetFloat(p.key, p.floatValue); break;
            case PrefsAssignment::Type::String: store.SetString(p.key, p.stringValue); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opts;
    if (auto exit = ParseCommandLine(argc, argv, opts)) return *exit;
    // A window is coming: the GL driver loads meanwhile (see GlDriverPreload).
    std::optional<engine::GlDriverPreload> glPreload;
    if (!opts.headless || !opts.screenshot.empty()) glPreload.emplace();

    // A replay takes its start from the recording (the command line refused what it fixes).
    std::optional<Recording> recording;
    if (!opts.replay.empty()) {
        auto loaded = Recording::Load(opts.replay);
        if (!loaded) {
            Error(loaded.Error());
            return 1;
        }
        recording = std::move(loaded.Value());
        opts.seed = recording->seed;
        opts.width = recording->screenWidth;
        opts.height = recording->screenHeight;
        opts.scene = recording->scene;
    }

    engine::EngineOptions eo;
    eo.headless = opts.headless;
    // A player's window draws a new game each time (a recording keeps its seed); a headless or
    // scripted run is the same game every time.
    const bool reproducible = opts.headless || !opts.script.empty();
    eo.seed = opts.seed.value_or(reproducible ? 1u
                                              : static_cast<std::uint64_t>(
                                                    std::chrono::steady_clock::now().time_since_epoch().count()));
    eo.assetRoot = opts.assets.empty() ? DefaultAssets(argv[0]) : opts.assets;
    eo.assetOverlay = opts.assetsOverlay;
    // A replay plays in memory: the player's own store is never read or written.
    if (!recording) eo.dataDir = opts.dataDir.empty() ? DefaultDataDir() : opts.dataDir;
    eo.screenWidth = opts.width > 0 ? opts.width : (opts.headless ? 1080 : 540);
    eo.screenHeight = opts.height > 0 ? opts.height : (opts.headless ? 1920 : 960);
    // The system's language, for the game's first start (LC_ALL, else LC_MESSAGES, else LANG).
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            eo.systemLocale = v;
            break;
        }

    std::error_code ec;
    if (!fs::is_directory(eo.assetRoot, ec)) {
        Error(eo.assetRoot.string() + ": the asset folder does not exist");
        return 1;
    }
    if (!eo.assetOverlay.empty() && !fs::is_directory(eo.assetOverlay, ec)) {
        Error(eo.assetOverlay.string() + ": the asset overlay folder does not exist");
        return 1;
    }

    // The host's answers and the script are checked whole before anything runs.
    DesktopHostConfig hostConfig;
    if (recording && !recording->host.is_null()) {
        auto parsed = DesktopHostConfig::Parse(recording->host.dump(), opts.replay + ": the host's answers");
        if (!parsed) {
            Error(parsed.Error());
            return 1;
        }
        hostConfig = std::move(parsed.Value());
    } else if (!opts.hostConfig.empty()) {
        auto loaded = DesktopHostConfig::Load(opts.hostConfig);
        if (!loaded) {
            Error(loaded.Error());
            return 1;
        }
        hostConfig = std::move(loaded.Value());
    }
    std::optional<Script> script;
    if (!opts.script.empty()) {
        auto loaded = Script::Load(opts.script, eo.screenWidth, eo.screenHeight);
        if (!loaded) {
            Error(loaded.Error());
            return 1;
        }
        script = std::move(loaded.Value());
    }

    engine::Engine engine(eo);
    RegisterGameTypes(engine);
    // The device's date and time: a replay's recorded start, else --now, else the host's "now",
    // else the device's own clock. A recorded session pins it to the moment it started.
    {
        std::optional<engine::LocalDateTime> now =
            recording && recording->clock ? recording->clock : opts.now ? opts.now : hostConfig.now;
        if (!now && !opts.record.empty()) now = engine::Clock::SystemLocalNow();
        if (now) engine.GetClock().SetWallStart(*now);
    }
    ApplyPrefs(engine.GetStore(), opts.prefsSet);
    // --lang is the player's choice made on the command line: stored like the settings' switch.
    if (!opts.lang.empty()) engine.GetStore().SetString(Localization::key_language, opts.lang);
    if (recording) engine.GetStore().SetEntries(recording->store);

    // The desktop host, the script and the trace; the host before the scene, whose bridge
    // calls it as it comes to life.
    auto host = std::make_unique<DesktopHost>(std::move(hostConfig), engine, [&engine] { engine.RequestQuit(); });
    DesktopHost* desktopHost = host.get();  // owned by the engine from here on
    TraceWriter trace;
    trace.SetHost(desktopHost);
    for (const engine::Status& s : {host->OpenHostLog(opts.hostLog), host->OpenAnalyticsLog(opts.analyticsLog),
                                    opts.trace.empty() ? engine::Status() : trace.Open(opts.trace)})
        if (!s) {
            Error(s.Error());
            return 1;
        }
    engine.SetHost(std::move(host));
    std::optional<SessionRecorder> recorder;
    std::uint64_t currentFrame = 0;  // the frame about to run or running
    std::optional<ScriptRunner> runner;
    if (script) {
        runner.emplace(std::move(*script), engine);
        runner->SetHostCaller([&](std::string method, std::vector<engine::HostValue> args) {
            if (recorder) recorder->HostCall(currentFrame, method, args);
            desktopHost->QueueCall(std::move(method), std::move(args));
        });
        runner->SetHostPoster([&](const engine::HostMessage& message) {
            if (recorder) recorder->HostMessage(currentFrame, message);
            engine.GetHost().Post(message);
        });
    }
    std::optional<SessionReplay> replay;
    if (recording) replay.emplace(std::move(*recording), opts.replay, engine, desktopHost);
    std::optional<solver::AutoPlayer> autoplayer;
    if (opts.autoplay) {
        solver::SolverOptions so;
        so.assetRoot = eo.assetRoot;
        so.assetOverlay = eo.assetOverlay;
        so.seed = eo.seed;
        autoplayer.emplace(engine, so);
    }
    // Headless with a script and no --frames: until the script's last event plus 60 frames.
    const bool stopAfterScript = runner && opts.headless && opts.frames < 0;
    // A vibration shakes the drawn view of a player's window only (headless runs stay still).
    const bool shakeView = !opts.headless;
    auto beforeFrame = [&](std::uint64_t frame) {
        currentFrame = frame;
        if (shakeView) desktopHost->SettleView();
        if (replay) replay->BeforeFrame(frame);
        if (runner) runner->BeforeFrame(frame);
        if (autoplayer) autoplayer->BeforeFrame();
    };
    std::uint64_t framesRun = 0;
    // An output that can no longer be written ends the run: one line naming the file and the
    // reason, exit code 1.
    bool outputFailed = false;
    auto checkOutputs = [&] {
        if (outputFailed) return;
        for (const engine::Status& s : {trace.Failure(), desktopHost->OutputFailure(),
                                        recorder ? recorder->Failure() : engine::Status()})
            if (!s) {
                Error(s.Error());
                outputFailed = true;
                engine.RequestQuit(1);
                return;
            }
    };
    auto afterFrame = [&](std::uint64_t frame) {
        framesRun = frame;
        trace.Write(engine, frame);
        if (stopAfterScript && frame >= runner->LastFrame() + 60) engine.RequestQuit();
        checkOutputs();
        if (replay) replay->AfterFrame(frame);
        if (recorder) recorder->AfterFrame(engine, frame, opts.frames >= 0 && static_cast<std::int64_t>(frame) >= opts.frames);
        if (shakeView) desktopHost->ShakeView();
    };

    // A window, or a hidden GL context for a headless screenshot. Made before the scene so
    // its components see the real renderer from their first hook.
    std::unique_ptr<engine::App> window;
    if (!opts.headless || !opts.screenshot.empty()) {
        engine::WindowOptions wo;
        wo.width = eo.screenWidth;
        wo.height = eo.screenHeight;
        wo.gles = opts.gles;
        wo.hidden = opts.headless;
        wo.displayRate = opts.displayRate;
        wo.ignoreWindowInput = replay.has_value();
        wo.screenshot = opts.screenshot;
        wo.screenshotFrame = opts.atFrame > 0 ? opts.atFrame : 1;
        wo.beforeFrame = beforeFrame;
        wo.afterFrame = afterFrame;
        wo.endWithProcess = true;  // nothing opens a window after it
        wo.frames = opts.frames >= 0 ? opts.frames : (opts.headless && !replay ? wo.screenshotFrame : -1);
        if (auto font = engine.GetResources().Locate("Fonts/wqy-microhei", {".ttc", ".ttf"})) wo.fontFile = *font;
        auto app = engine::App::Create(engine, wo);
        if (!app) {
            Error(app.Error());
            if (opts.headless) fmt::print(stderr, "slingfall: --screenshot needs a GL context; none could be made\n");
            return 1;
        }
        window = std::move(app.Value());
        // A replay's game keeps the recorded screen, drawn scaled into whatever window it got.
        if (replay) {
            engine.GetInput().SetScreenSize(eo.screenWidth, eo.screenHeight);
            engine.GetRenderer().SetOutputSize(eo.screenWidth, eo.screenHeight);
        }
    }

    // Sound for a player's window; headless runs, and a machine without a device, stay silent.
    if (!opts.headless) engine::OpenAudioDevice(engine);

    // The session's start as the game found it: after the window (its drawable is the screen)
    // and before the scene, which reads the store.
    if (!opts.record.empty()) {
        Recording start;
        start.seed = eo.seed;
        start.screenWidth = engine.GetInput().ScreenWidth();
        start.screenHeight = engine.GetInput().ScreenHeight();
        start.scene = opts.scene;
        start.store = engine.GetStore().Entries();
        start.host = desktopHost->Config().answers;
        start.clock = engine.GetClock().WallStart();
        recorder.emplace();
        if (auto opened = recorder->Open(opts.record, start); !opened) {
            Error(opened.Error());
            return 1;
        }
    }

    if (!engine.LoadScene(opts.scene)) {
        Error(fmt::format("the scene \"{}\" could not be loaded from {}", opts.scene, eo.assetRoot.string()));
        return 1;
    }

    if (window) {
        window->Run();
    } else {
        engine::HeadlessRunOptions run;
        run.frames = opts.frames >= 0 ? opts.frames : (runner || replay ? -1 : 600);
        run.beforeFrame = beforeFrame;
        run.afterFrame = afterFrame;
        engine::HeadlessApp(engine).Run(run);
    }

    (void)trace.Close();
    checkOutputs();  // lines written after the last frame (the quit hooks) count too
    int exitCode = engine.ExitCode();
    if (recorder)
        if (auto finished = recorder->Finish(framesRun); !finished) {
            Error(finished.Error());
            exitCode = 1;
        }
    if (replay) {
        // A game that ended before the recording did has gone another way.
        const std::uint64_t last = replay->GetRecording().LastFrame();
        const bool cut = opts.frames >= 0 && static_cast<std::uint64_t>(opts.frames) < last;
        if (!replay->Diverged() && !cut && framesRun < last) {
            Error(fmt::format("{}: the game ended at frame {}; the recording goes on to frame {}", opts.replay, framesRun, last));
            exitCode = 1;
        } else {
            Error(replay->Summary(framesRun));
        }
        if (replay->Diverged()) exitCode = 1;
    }
    if (opts.prefsDump) {
        std::cout << engine.GetStore().ToJson().dump() << std::endl;
        if (!std::cout) {
            Error("the prefs dump could not be written to stdout");
            return 1;
        }
    }
    return exitCode;
}
