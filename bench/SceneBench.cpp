// Instantiating a 200-object prefab (a level-sized tree) and one empty headless frame.

#include "engine/Engine.h"
#include "engine/scene/Prefab.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

// A minimal component with one field gives the prefab something to create and read for each block.
// LevelLike builds the tree as JSON once, and the timed loop only instantiates it; each copy is
// destroyed with the timer paused, so the scene does not grow between iterations.
class Tag : public engine::Component {
public:
    using engine::Component::Component;
    float value = 0;
};

nlohmann::json LevelLike(int objects) {
    nlohmann::json root = {{"name", "Level"}, {"children", nlohmann::json::array()}};
    // The root counts as one object, so 200 gives 199 blocks.
    for (int i = 0; i < objects - 1; ++i)
        root["children"].push_back({{"name", "Block" + std::to_string(i)},
                                    {"position", {i % 10, i / 10, 0}},
                                    {"components", {{{"type", "Tag"}, {"value", i}}}}});
    return root;
}

void BM_InstantiatePrefab200(benchmark::State& state) {
    // Registered before instantiating, since the blocks name their component by the string "Tag".
    engine::Engine e;
    (void)e.GetRegistry().Register<Tag>("Tag", [](Tag& t, engine::PrefabFields& f) { f.Read("value", t.value); });
    engine::Prefab prefab("bench", LevelLike(200));
    for (auto _ : state) {
        auto r = prefab.Instantiate(e.GetScene());
        benchmark::DoNotOptimize(r.Ok());
        state.PauseTiming();
        e.GetScene().DestroyImmediate(r.Value());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePrefab200)->Unit(benchmark::kMicrosecond);

}  // namespace
