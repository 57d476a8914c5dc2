// The solver on one core: certifying every shipped level (the search and the replay that
// confirms each win), and what one play costs — the boot of a fresh engine with the level in
// play, and a play with shots. Counters: seconds per level and the simulated game time over
// wall time (the speed-up over real time).

#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/Solution.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

solver::SolverOptions Options() {
    solver::SolverOptions o;
    o.assetRoot = fs::path(SLINGFALL_SOURCE_DIR) / "assets";
    return o;
}

std::vector<std::string> Levels() { return solver::ListLevels(Options().assetRoot / "Prefabs" / "Level"); }

void BM_CertifyShippedLevels(benchmark::State& state) {
    const solver::LevelSolver s(Options());
    const auto levels = Levels();
    double sim = 0, wall = 0;
    int candidates = 0, won = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& name : levels) {
            const auto ref = solver::LevelRef::FromName(name).Value();
            auto r = s.Solve(ref);
            if (!r) {
                state.SkipWithError(r.Error().c_str());
                return;
            }
            sim += r.Value().simSeconds;
            candidates += r.Value().candidates;
            auto again = s.Play(ref, r.Value().shots);  // certify's determinism check
            if (again) sim += again.Value().simSeconds;
            ++candidates;
            if (r.Value().best.won && again && again.Value().won) ++won;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["won"] = won / runs;
    state.counters["candidates"] = candidates / runs;
    state.counters["s_per_level"] = wall / runs / static_cast<double>(levels.size());
    state.counters["speedup"] = sim / wall;
}
BENCHMARK(BM_CertifyShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

// One candidate: a fresh engine, the level put in play and `shots` played; arg 0 boots only.
void BM_PlayLevel(benchmark::State& state) {
    const solver::LevelSolver s(Options());
    const auto ref = solver::LevelRef::FromName("Level_1_3").Value();
    std::vector<solver::Shot> shots;
    for (int i = 0; i < state.range(0); ++i) shots.push_back({30.0f + 40.0f * static_cast<float>(i), 1.2f});
    double sim = 0;
    for (auto _ : state) {
        auto r = s.Play(ref, shots);
        if (r) sim += r.Value().simSeconds;
        benchmark::DoNotOptimize(r);
    }
    state.counters["sim_s"] = sim / static_cast<double>(state.iterations());
    state.counters["speedup"] = benchmark::Counter(sim, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayLevel)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
