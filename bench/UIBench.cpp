// Laying out and hit-testing a 300-widget canvas, as the event system does every frame.

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

namespace {

// 30 panels of 10 widgets (an image, a label and a button with its own label, ...): 300.
struct UIScene {
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    UIScene() {
        engine.GetLog().SetSink({});
        engine::SceneObject* root = engine.GetScene().CreateObject("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        for (int p = 0; p < 30; ++p) {
            engine::SceneObject* panel = engine.GetScene().CreateObject("Panel", root);
            auto* rt = panel->AddComponent<engine::RectTransform>();
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetPivot({0, 0});
            // Five columns and six rows, each cell 10 units larger than the 200 x 300 panel: p = 7
            // is column 2, row 1, at (420, 310). The last panel ends at 1040 x 1850, inside the
            // default 1080 x 1920 screen.
            rt->SetAnchoredPosition({static_cast<float>((p % 5) * 210), static_cast<float>((p / 5) * 310)});
            rt->SetSizeDelta({200, 300});
            panel->AddComponent<engine::Image>();
            for (int w = 0; w < 9; ++w) {
                engine::SceneObject* o = engine.GetScene().CreateObject("W", panel);
                auto* wrt = o->AddComponent<engine::RectTransform>();
                // Cuts the panel into nine equal bands by anchors alone; w = 8 spans 8/9 to 1 of
                // its height.
                wrt->SetAnchors({0, static_cast<float>(w) / 9.0f}, {1, static_cast<float>(w + 1) / 9.0f});
                wrt->SetSizeDelta({-10, -4});
                if (w % 3 == 0) {
                    o->AddComponent<engine::Text>()->SetText("钻石 +100");
                } else {
                    o->AddComponent<engine::Image>();
                    if (w % 3 == 1) o->AddComponent<engine::Button>();
                }
            }
        }
    }
};

void BM_UILayoutDrawList(benchmark::State& state) {
    UIScene s;
    std::vector<engine::UIDrawItem> items;
    for (auto _ : state) {
        // clear() keeps the capacity, so once the vector has grown, later iterations reuse its
        // storage.
        items.clear();
        s.canvas->BuildDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UILayoutDrawList);

void BM_UIHitTest(benchmark::State& state) {
    UIScene s;
    float x = 0;
    for (auto _ : state) {
        // Sweeps 37, 74, ... 1036, then restarts at 0, so the rays fall on different columns and
        // on gaps.
        x = x > 1000 ? 0 : x + 37;
        benchmark::DoNotOptimize(s.engine.GetEventSystem().Raycast({x, 900}));
    }
}
BENCHMARK(BM_UIHitTest);

// A whole frame of pointer handling with a finger held down and moving.
void BM_UIEventSystemFrame(benchmark::State& state) {
    UIScene s;
    // Pressed before timing starts and never released, so the loop measures moves of a held
    // pointer only.
    s.engine.GetInput().QueuePointer(engine::PointerAction::Down, {100, 100});
    s.engine.GetInput().BeginFrame();
    float y = 100;
    for (auto _ : state) {
        // y climbs by 13 from 100 to 1803, the first value above 1800, then returns to 100.
        y = y > 1800 ? 100 : y + 13;
        s.engine.GetInput().QueuePointer(engine::PointerAction::Move, {500, y});
        // Same order as Engine::RunFrame: input takes in the queued move before the event system
        // ticks.
        s.engine.GetInput().BeginFrame();
        s.engine.GetEventSystem().Tick();
    }
}
BENCHMARK(BM_UIEventSystemFrame);

}  // namespace
