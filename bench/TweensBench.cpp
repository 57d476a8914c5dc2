// Cost of one Tweens tick with 1,000 move tweens running (world positions of root objects).
// The tweens loop forever, so every iteration does the same work.

#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Tweens1000MovesOneFrame(benchmark::State& state) {
    engine::Engine e;
    engine::Tweens& tweens = e.GetTweens();
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* o = e.GetScene().CreateObject("Mover");
        const float x = static_cast<float>(i);
        tweens.MoveTo(*o, {x, 10, -x}, 2.0f).SetEase(engine::Ease::OutBack).SetLoops(-1, engine::LoopType::Yoyo);
    }
    e.RunFrame(1.0 / 60);  // tweens step from the frame after the one they were made in
    for (auto _ : state) tweens.Tick();
    benchmark::DoNotOptimize(tweens.Count());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tweens1000MovesOneFrame);

}  // namespace
