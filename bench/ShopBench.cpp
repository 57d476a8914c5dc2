// The skin shop in the real game scene: opening it (its tab's grid built, the worn skin found,
// the preview model made) up to the end of its first frame, and one frame of its grid scrolling.
// Each comes headless (the game's own work) and, where a display or the offscreen driver is
// there, drawn under the machine's GL in a hidden window, the preview camera's render included.

#include "bench/GameSceneBoot.h"
#include "engine/app/App.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/ShopUI.h"
#include "game/ui/ShopUI_BallPage.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using bench_support::kFrame;

struct Shop {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::App> app;  // set when drawn under GL
    bool drawn = false;

    explicit Shop(bool withGl) {
        engine::EngineOptions o;
        o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
        o.headless = !withGl;
        engine = std::make_unique<engine::Engine>(o);
        engine->GetLog().SetSink({});
        RegisterGameTypes(*engine);
        if (withGl) {
            engine::WindowOptions wo;
            wo.width = 540;
            wo.height = 960;
            wo.hidden = true;
            auto made = engine::App::Create(*engine, wo);
            if (!made) return;
            app = std::move(made.Value());
            drawn = true;
        }
        if (!engine->LoadScene("Scenes/Game")) throw std::runtime_error("the game scene did not load");
        Frame();
        engine->GetInput().QueuePointer(engine::PointerAction::Down, {540, 900});
        Frame();
        engine->GetInput().QueuePointer(engine::PointerAction::Up, {540, 900});
        Frame();
    }
    ~Shop() {
        app.reset();
    }
    void Frame() {
        engine->RunFrame(kFrame);
        if (!drawn) return;
        engine->GetRenderer().RenderFrame(engine->GetScene());
        engine->GetRenderer().Finish();
    }
    UIManager& Ui() { return *UIManager::Instance(); }
};

void OpenShop(benchmark::State& state, bool withGl) {
    Shop shop(withGl);
    if (withGl && !shop.drawn) return state.SkipWithError("no GL window (run under xvfb-run or with the offscreen driver)");
    // The first opening also binds the screen's buttons and splits the tables: measured once.
    const auto t0 = std::chrono::steady_clock::now();
    shop.Ui().Open(ShopUI::NAME);
    shop.Frame();
    state.counters["firstOpenMs"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        state.PauseTiming();
        shop.Ui().Find<ShopUI>(ShopUI::NAME)->CloseUI();
        shop.Frame();
        state.ResumeTiming();
        shop.Ui().Open(ShopUI::NAME);
        shop.Frame();
    }
}
void BM_ShopOpenHeadless(benchmark::State& state) { OpenShop(state, false); }
void BM_ShopOpenDrawn(benchmark::State& state) { OpenShop(state, true); }
BENCHMARK(BM_ShopOpenHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopOpenDrawn)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The grid swept from top to bottom and back, one step a frame, with the preview turning.
void ScrollGrid(benchmark::State& state, bool withGl) {
    Shop shop(withGl);
    if (withGl && !shop.drawn) return state.SkipWithError("no GL window (run under xvfb-run or with the offscreen driver)");
    shop.Ui().Open(ShopUI::NAME);
    shop.Frame();
    engine::ScrollRect* scroll = shop.Ui().Find<ShopUI>(ShopUI::NAME)->BallPage->GetObject().GetComponent<engine::ScrollRect>();
    int step = 0;
    for (auto _ : state) {
        const float t = 0.5f + 0.5f * std::cos(static_cast<float>(step++) * 0.05f);
        scroll->SetNormalizedPosition({0, t});
        shop.Frame();
    }
}
void BM_ShopGridScrollFrameHeadless(benchmark::State& state) { ScrollGrid(state, false); }
void BM_ShopGridScrollFrameDrawn(benchmark::State& state) { ScrollGrid(state, true); }
BENCHMARK(BM_ShopGridScrollFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopGridScrollFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
