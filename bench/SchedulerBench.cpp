// Cost of one scheduler tick at a busier-than-usual load: 100 entries, all looping, so the
// state stays the same from one iteration to the next.

#include "game/core/Scheduler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Counter {
    std::uint64_t hits = 0;
    void Hit() { ++hits; }
};

constexpr float FrameSeconds = 1.0f / 60.0f;

void BM_SchedulerTick100(benchmark::State& state) {
    float now = 0.0f;
    Scheduler s([&] { return now; });
    std::vector<Counter> targets(100);
    std::size_t next = 0;
    auto cb = [&] { return OnScheduler::Bind(&targets[next++], &Counter::Hit); };
    // 40 frame entries firing every 1 to 4 ticks, 40 timers every 1 to 4 frames' worth of time,
    // 20 updators.
    for (int i = 0; i < 40; ++i) s.AddFrame(static_cast<std::uint32_t>(1 + i % 4), true, cb());
    for (int i = 0; i < 40; ++i) s.AddTimer(FrameSeconds * static_cast<float>(1 + i % 4), true, cb());
    for (int i = 0; i < 20; ++i) s.AddUpdator(cb());

    for (auto _ : state) {
        now += FrameSeconds;
        s.Update();
    }

    std::uint64_t hits = 0;
    for (const Counter& c : targets) hits += c.hits;
    benchmark::DoNotOptimize(hits);
    state.counters["calls/tick"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SchedulerTick100);

}  // namespace
