// Renderer figures: start-up to the first presented frame against a bare SDL2 window, and the
// frame time of a 200-object level under the machine's GL (llvmpipe on CI). Run under
// xvfb-run for the window figures; without any display the offscreen driver is used.

#include "engine/Engine.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameTypes.h"
#include "game/effects/FogCam.h"
#include "game/effects/SimpleShadowMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double RunSeconds(const std::string& cmd) {
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

// Seconds from just before starting `cmd` to the first frame it presented: the child prints
// "first-frame-monotonic-ns N" of the same monotonic clock. Negative when it did not.
double SecondsToFirstFrame(const std::string& cmd) {
    const auto t0 = std::chrono::steady_clock::now();
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    long long stamp = -1;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        long long v = 0;
        if (std::sscanf(line, "first-frame-monotonic-ns %lld", &v) == 1) stamp = v;
    }
    const int rc = ::pclose(p);
    if (rc != 0 || stamp < 0) return -1;
    const auto start = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    return static_cast<double>(stamp - start) * 1e-9;
}

// Process start to the first presented frame, exit not counted: the figure the 1.3x goal is on.
void BM_FirstFrameBareWindow(benchmark::State& state) {
    for (auto _ : state) {
        const double s = SecondsToFirstFrame(std::string(SLINGFALL_BARE_WINDOW) + " 2>/dev/null");
        if (s < 0) return state.SkipWithError("bare_window could not open a window (run under xvfb-run)");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_FirstFrameBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FirstFrameSlingfallWindow(benchmark::State& state) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy SLINGFALL_STARTUP_REPORT=1 ") + SLINGFALL_BINARY +
                            " --frames 1 --data-dir /tmp/slingfall-bench-startup 2>&1 >/dev/null";
    for (auto _ : state) {
        const double s = SecondsToFirstFrame(cmd);
        if (s < 0) return state.SkipWithError("slingfall could not open a window (run under xvfb-run)");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_FirstFrameSlingfallWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Process start to first presented frame and exit of a bare SDL2 + GL window.
void BM_StartupBareWindow(benchmark::State& state) {
    for (auto _ : state) {
        const double s = RunSeconds(std::string(SLINGFALL_BARE_WINDOW) + " >/dev/null 2>&1");
        if (s < 0) return state.SkipWithError("bare_window could not open a window (run under xvfb-run)");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same for slingfall: window, GL renderer, game scene (the menu), one presented frame.
void BM_StartupSlingfallWindow(benchmark::State& state) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + SLINGFALL_BINARY +
                            " --frames 1 --data-dir /tmp/slingfall-bench-startup >/dev/null 2>&1";
    for (auto _ : state) {
        const double s = RunSeconds(cmd);
        if (s < 0) return state.SkipWithError("slingfall could not open a window (run under xvfb-run)");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartupSlingfallWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame (update + shadow pass + scene + fog + resolve) of 200 blocks at 540 x 960.
void BM_Frame200Objects(benchmark::State& state) {
    engine::EngineOptions eo;
    eo.screenWidth = 540;
    eo.screenHeight = 960;
    eo.headless = false;
    eo.assetRoot = SLINGFALL_SOURCE_DIR "/assets";
    engine::Engine engine(eo);
    engine.GetLog().SetSink({});
    RegisterGameTypes(engine);
    engine::WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.hidden = true;
    auto app = engine::App::Create(engine, wo);
    if (!app) return state.SkipWithError(app.Error().c_str());
    auto& scene = engine.GetScene();
    auto* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->GetTransform().SetPosition({0, 8, -14});
    camObj->GetTransform().SetEulerAngles({28, 0, 0});
    camObj->AddComponent<engine::Camera>();
    auto* fog = camObj->AddComponent<FogCam>();
    fog->m = std::make_shared<engine::Material>(engine::ShaderKind::Fog);
    auto* light = scene.CreateObject("Light");
    light->GetTransform().SetPosition({-4, 10, -6});
    light->GetTransform().SetEulerAngles({50, 30, 0});
    light->AddComponent<engine::Light>();
    auto* shadow = scene.CreateObject("Effects")->AddComponent<SimpleShadowMap>();
    shadow->baseParent = light;
    auto* floor = scene.CreateObject("Floor")->AddComponent<engine::MeshRenderer>();
    floor->mesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Plane);
    floor->GetTransform().SetLocalScale({4, 1, 6});
    auto box = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Box);
    const int target = engine.GetLayers().NameToLayer("LevelTarget");
    for (int i = 0; i < 200; ++i) {
        auto* o = scene.CreateObject("Block");
        o->SetLayer(target);
        o->GetTransform().SetPosition({static_cast<float>(i % 10) - 4.5f, 0.5f + static_cast<float>(i / 50),
                                       static_cast<float>((i / 10) % 5) * 1.5f + 2});
        auto* mr = o->AddComponent<engine::MeshRenderer>();
        mr->mesh = box;
        mr->material = std::make_shared<engine::Material>(engine::ShaderKind::Lit,
                                                          engine::Color{0.4f + 0.003f * static_cast<float>(i), 0.6f, 0.9f, 1});
    }
    auto& r = engine.GetRenderer();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        r.RenderFrame(scene);
        r.Finish();
    }
    state.counters["drawCalls"] = static_cast<double>(r.Stats().drawCalls);
    app.Value().reset();
}
BENCHMARK(BM_Frame200Objects)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
