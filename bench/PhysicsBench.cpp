// One physics step with N boxes stacked in towers (awake, settling), and sphere casts against
// 200 boxes.

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks get their world from BuildTowers, which adds a Rigidbody to each box only when
// dynamic is set: the step benchmark moves the boxes, the cast benchmark queries fixed ones. Each
// takes one untimed step before its loop, so first-step work stays out of the figures.
void BuildTowers(engine::Engine& e, int boxes, bool dynamic) {
    auto& scene = e.GetScene();
    auto* floor = scene.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    // Towers of 10 on a grid 2 m apart.
    for (int i = 0; i < boxes; ++i) {
        // Box 37 is level 7 of tower 3, at x = 3 * 2 - 10 = -4, y = 7.5, z = 0; tower 10 starts
        // the next row at z = 2.
        const int tower = i / 10, level = i % 10;
        auto* b = scene.CreateObject("Box");
        b->GetTransform().SetPosition({(tower % 10) * 2.0f - 10, 0.5f + level, (tower / 10) * 2.0f});
        b->AddComponent<engine::BoxCollider>();
        if (dynamic) b->AddComponent<engine::Rigidbody>();
    }
}

void BM_PhysicsStepStackedBoxes(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    BuildTowers(e, static_cast<int>(state.range(0)), true);
    auto& physics = e.GetPhysics();
    physics.Step(0.02f);
    for (auto _ : state) {
        // Keep every box awake: measure the simulating cost, not the sleeping one.
        state.PauseTiming();
        // Done with the timer paused, so neither the scene search nor the waking counts.
        for (auto* rb : e.GetScene().FindObjectsOfType<engine::Rigidbody>()) rb->WakeUp();
        state.ResumeTiming();
        physics.Step(0.02f);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PhysicsStepStackedBoxes)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_PhysicsSphereCasts(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    BuildTowers(e, 200, false);
    auto& physics = e.GetPhysics();
    physics.Step(0.02f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // The rays form a grid of 100 columns by 10 heights: i = 250 gives x = 0, y = 2.3. All
            // run along +z from z = -6 to 14, past both tower rows at z = 0 and 2.
            const float x = -10.5f + (i % 100) * 0.21f;
            const auto hit = physics.SphereCast({x, 0.5f + (i / 100) * 0.9f, -6}, 0.49f, {0, 0, 1}, 20);
            hits += hit.has_value();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PhysicsSphereCasts)->Unit(benchmark::kMicrosecond);

}  // namespace
