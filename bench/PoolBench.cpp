// The effect pools at start-up: building EffectPoolManager's eight pools from the shipped
// templates (138 objects plus one template copy per pool), a spawn that goes live and back,
// and what the idle pools cost a frame (nothing should run or draw under the container).

#include "engine/Engine.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTypes.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/GameObjPool.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

engine::EngineOptions ShippedAssets() {
    engine::EngineOptions o;
    o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
    return o;
}

engine::Prefab PoolsMain() {
    nlohmann::json node = {{"type", "EffectPoolManager"}};
    for (const char* field : {"TargetEffect", "BombEffect", "HitWallEffect", "DiamondEffect", "DiamondObj", "KeyObj",
                              "KeyEff", "LvBoxObj"})
        node[field] = std::string("Prefabs/Effect/") + field;
    return engine::Prefab("bench", {{"name", "Main"}, {"components", {node}}});
}

void DestroyAll(engine::Engine& e) {
    while (!e.GetScene().Roots().empty()) e.GetScene().DestroyImmediate(e.GetScene().Roots().back().get());
}

void BM_EffectPoolManagerBuild(benchmark::State& state) {
    engine::Engine e(ShippedAssets());
    e.GetLog().SetSink({});
    RegisterGameTypes(e);
    const engine::Prefab main = PoolsMain();
    for (auto _ : state) {
        auto r = main.Instantiate(e.GetScene());
        benchmark::DoNotOptimize(r.Ok());
        state.PauseTiming();
        if (!EffectPoolManager::Instance() || !EffectPoolManager::Instance()->LvBoxObjPool()->IsValid())
            state.SkipWithError("the pools were not built");
        state.counters["objects"] = static_cast<double>(e.GetScene().ObjectCount());
        DestroyAll(e);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EffectPoolManagerBuild)->Unit(benchmark::kMillisecond);

void BM_SpawnRecycle(benchmark::State& state) {
    engine::Engine e(ShippedAssets());
    e.GetLog().SetSink({});
    RegisterGameTypes(e);
    GameObjPool pool(e, "Prefabs/Effect/TargetEffect", 50);
    for (auto _ : state) {
        engine::SceneObject* obj = pool.Spawn(true);
        obj->GetTransform().SetPosition({1, 2, 3});
        obj->SetParent(nullptr);  // goes live: the burst restarts
        pool.Recycle(obj);
    }
}
BENCHMARK(BM_SpawnRecycle)->Unit(benchmark::kMicrosecond);

// One headless frame with the eight pools idle, against the same frame without them.
void BM_FrameWithIdlePools(benchmark::State& state) {
    engine::Engine e(ShippedAssets());
    e.GetLog().SetSink({});
    RegisterGameTypes(e);
    if (state.range(0) != 0) (void)PoolsMain().Instantiate(e.GetScene());
    else e.GetScene().CreateObject("Main");
    e.RunFrame(1.0 / 60);
    for (auto _ : state) e.RunFrame(1.0 / 60);
    state.SetLabel(state.range(0) != 0 ? "with pools" : "without");
}
BENCHMARK(BM_FrameWithIdlePools)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
