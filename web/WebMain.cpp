// The game in a browser page: the WebAssembly program behind web/index.html. The page passes
// the URL's query as the command line (`?prefs-set=keyGuideStep=int:3&seed=7` is
// `--prefs-set keyGuideStep=int:3 --seed 7`); only the options that mean something in a page
// are taken, any other is named on the page and left out. The assets are preloaded at /assets,
// the store lives at /save, which the page has filled from IndexedDB before this starts.

#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "app/TraceWriter.h"
#include "engine/Engine.h"
#include "engine/app/WebApp.h"
#include "engine/log/Log.h"
#include "game/core/GameTypes.h"
#include "game/platform/ScriptHooks.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The running game, owned by the page once main() has returned (the browser calls its frames);
// the page's hooks reach it through the pointer main() hands the page (no globals).
struct WebSession {
    std::unique_ptr<engine::Engine> engine;
    DesktopHost* host = nullptr;  // owned by the engine
    std::unique_ptr<engine::WebApp> app;
    std::uint64_t frame = 0;
    std::string answer;  // the last text handed to the page; valid until the next call
    std::vector<ScriptHooks::ScriptedPointer> drag;  // the shot being dragged by the page
};

// A point of the screen in canvas pixels from the top left (Input's are from the bottom left).
nlohmann::json CanvasPoint(engine::Engine& engine, const engine::PointerEvent& p) {
    return nlohmann::json::array({p.position.x, static_cast<float>(engine.GetInput().ScreenHeight()) - p.position.y});
}

// A message on the page (the status line above the canvas), kept until the page changes it.
void ShowOnPage(const std::string& text, bool error) {
    EM_ASM({ if (Module.slingfallMessage) Module.slingfallMessage(UTF8ToString($0), $1); }, text.c_str(), error ? 1 : 0);
}

bool StorageAvailable() { return EM_ASM_INT({ return Module.slingfallStorageReady ? 1 : 0; }) != 0; }

// The options a page can use; the rest need a terminal, files or a solver.
std::vector<std::string> RefusedOptions(const AppOptions& o) {
    std::vector<std::string> refused;
    const auto check = [&refused](bool given, const char* name) {
        if (given) refused.emplace_back(name);
    };
    check(o.headless, "headless");
    check(o.frames >= 0, "frames");
    check(o.width > 0 || o.height > 0, "size");
    check(!o.dataDir.empty(), "data-dir");
    check(!o.assets.empty(), "assets");
    check(!o.assetsOverlay.empty(), "assets-overlay");
    check(o.prefsDump, "prefs-dump");
    check(!o.screenshot.empty() || o.atFrame >= 0, "screenshot");
    check(o.gles, "gles");
    check(!o.hostConfig.empty(), "host-config");
    check(!o.hostLog.empty(), "host-log");
    check(!o.analyticsLog.empty(), "analytics-log");
    check(!o.script.empty(), "script");
    check(!o.trace.empty(), "trace");
    check(o.autoplay, "autoplay");
    check(!o.record.empty(), "record");
    check(!o.replay.empty(), "replay");
    check(o.displayRate > 0, "display-rate");
    return refused;
}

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

extern "C" {

// The game's state as one JSON object (the fields of a --trace line, and "prefs": the store),
// for the page and its test.
EMSCRIPTEN_KEEPALIVE const char* slingfall_web_state(void* session) {
    auto* s = static_cast<WebSession*>(session);
    s->engine->MakeCurrent();
    nlohmann::ordered_json line = TraceWriter::Line(*s->engine, s->frame, s->host);
    line["prefs"] = s->engine->GetStore().ToJson();
    s->answer = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return s->answer.c_str();
}

// A drag that gives the shot `angle` (degrees in the ground plane, 0 = +x, 90 = +z away from
// the camera) at drag strength `strength` (0..4), for the page to make with a real finger or
// mouse: {"steps": n, "point": [x, y]} with the press point in canvas pixels from the top left,
// or {"error": "why"}. Each later point depends on what the game made of the earlier ones (where
// the press landed, where the camera is): ask for it with slingfall_web_shot_step one frame after
// the last, as a finger moves one step a frame.
EMSCRIPTEN_KEEPALIVE const char* slingfall_web_shot_drag(void* session, double angle, double strength) {
    auto* s = static_cast<WebSession*>(session);
    s->engine->MakeCurrent();
    nlohmann::json answer;
    s->drag.clear();
    const auto& hook = ScriptHooks::Instance().Shoot;
    if (!hook) {
        answer["error"] = "no player ball in this scene";
    } else if (auto drag = hook(static_cast<float>(angle), static_cast<float>(strength)); !drag) {
        answer["error"] = drag.Error();
    } else if (drag.Value().empty()) {
        answer["error"] = "the shot needs no drag";
    } else {
        s->drag = std::move(drag.Value());
        answer["steps"] = s->drag.size();
        answer["point"] = CanvasPoint(*s->engine, s->drag.front()());
    }
    s->answer = answer.dump();
    return s->answer.c_str();
}

// Step `step` (1 .. steps - 1; the last is the release) of the drag slingfall_web_shot_drag
// began: {"point": [x, y]}, or {"error": "why"}.
EMSCRIPTEN_KEEPALIVE const char* slingfall_web_shot_step(void* session, int step) {
    auto* s = static_cast<WebSession*>(session);
    s->engine->MakeCurrent();
    nlohmann::json answer;
    if (step < 0 || static_cast<std::size_t>(step) >= s->drag.size())
        answer["error"] = fmt::format("the drag has {} steps; there is no step {}", s->drag.size(), step);
    else
        answer["point"] = CanvasPoint(*s->engine, s->drag[static_cast<std::size_t>(step)]());
    s->answer = answer.dump();
    return s->answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    AppOptions opts;
    if (auto exit = ParseCommandLine(argc, argv, opts)) {
        // The command line said why on stderr; the page adds that line to this one.
        ShowOnPage("The page's address has an option this game does not understand:", true);
        return *exit;
    }
    std::string notes;
    for (const std::string& name : RefusedOptions(opts)) notes += (notes.empty() ? "" : ", ") + name;
    if (!notes.empty()) ShowOnPage("Not available in the browser, left out: " + notes, false);

    engine::EngineOptions eo;
    eo.headless = false;
    eo.seed = opts.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    eo.assetRoot = "/assets";
    // Without IndexedDB (private browsing, storage refused) the game plays on in memory; the
    // page has said once that progress will not be kept.
    if (StorageAvailable()) eo.dataDir = "/save";
    // The screen is the canvas; WebApp sets its real size before the scene is built.
    eo.screenWidth = 1080;
    eo.screenHeight = 1920;

    // Lives as long as the page: main() returns, the browser runs the frames.
    auto session = std::make_unique<WebSession>();
    session->engine = std::make_unique<engine::Engine>(eo);
    engine::Engine& engine = *session->engine;
    RegisterGameTypes(engine);
    if (opts.now) engine.GetClock().SetWallStart(*opts.now);
    ApplyPrefs(engine.GetStore(), opts.prefsSet);

    // The desktop host's simulated ads and remote answers stand in for a phone's SDK; "exit"
    // ends the game on the page.
    auto host = std::make_unique<DesktopHost>(DesktopHostConfig{}, engine, [&engine] { engine.RequestQuit(); });
    session->host = host.get();
    engine.SetHost(std::move(host));

    engine::WebAppOptions wo;
    if (auto font = engine.GetResources().Locate("Fonts/wqy-microhei", {".ttc", ".ttf"})) wo.fontFile = *font;
    WebSession* s = session.get();
    wo.beforeFrame = [s](std::uint64_t frame) { s->frame = frame; };
    auto app = engine::WebApp::Create(engine, wo);
    if (!app) {
        EM_ASM({ if (Module.slingfallNoWebGl) Module.slingfallNoWebGl(UTF8ToString($0)); }, app.Error().c_str());
        return 1;
    }
    session->app = std::move(app.Value());
    if (!engine.LoadScene(opts.scene)) {
        ShowOnPage(fmt::format("The game could not be started: the scene \"{}\" is missing from the download.", opts.scene),
                   true);
        return 1;
    }
    EM_ASM({ Module.slingfallSession = $0; }, s);
    session->app->Start();
    (void)session.release();  // the page's from here on
    return 0;
}
