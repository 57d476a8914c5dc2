// The solver on one core: certifying every shipped level (the search and the replay that
// confirms each win), and what one play costs — the boot of a fresh engine with the level in
// play, and a play with shots. Counters: seconds per level and the simulated game time over
// wall time (the speed-up over real time).

#include "bench/GameSceneBoot.h"
#include "tools/levels/solver/Certification.h"
#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/RunInFork.h"
#include "tools/levels/solver/Solution.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Processor seconds of this process and of its waited-for children (the snapshots' plays run in
// children): a measure that holds on a busy machine, unlike wall time.
double CpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    }
    return total;
}

solver::SolverOptions Options() {
    solver::SolverOptions o;
    o.assetRoot = fs::path(SLINGFALL_SOURCE_DIR) / "assets";
    return o;
}

std::vector<std::string> Levels() { return solver::ListLevels(Options().assetRoot / "Prefabs" / "Level"); }

// Arg 1: certify's search from snapshots (forked copies of each prefix's moment); 0: every
// candidate a fresh engine.
void BM_CertifyShippedLevels(benchmark::State& state) {
    solver::SolverOptions o = Options();
    o.snapshots = state.range(0) != 0;
    const solver::LevelSolver s(o);
    const auto levels = Levels();
    double sim = 0, stepped = 0, wall = 0, cpu = 0;
    int candidates = 0, won = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        for (const std::string& name : levels) {
            const solver::LevelCertificate r = solver::CertifyLevel(s, name);
            sim += r.simSeconds;
            stepped += r.steppedSeconds;
            candidates += r.candidates;
            if (r.won) ++won;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds() - c0;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["won"] = won / runs;
    state.counters["candidates"] = candidates / runs;
    state.counters["s_per_level"] = wall / runs / static_cast<double>(levels.size());
    state.counters["cpu_s_per_level"] = cpu / runs / static_cast<double>(levels.size());  // children included
    state.counters["cpu_s"] = cpu / runs;  // the whole certification, children included
    state.counters["cpu_speedup"] = sim / cpu;
    state.counters["speedup"] = sim / wall;          // game time of the plays judged / wall time
    state.counters["stepped_speedup"] = stepped / wall;  // game time actually stepped / wall time
}
BENCHMARK(BM_CertifyShippedLevels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The cost of one snapshot: a forked copy of a process with the game scene booted, which runs
// `frames` frames and answers.
void BM_SnapshotOfGameScene(benchmark::State& state) {
    auto engine = bench_support::StartGameScene();
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto r = solver::RunInFork([&] {
            for (int i = 0; i < frames; ++i) engine->RunFrame(bench_support::kFrame);
            return std::string("done");
        });
        if (!r) {
            state.SkipWithError(r.Error().c_str());
            return;
        }
    }
}
BENCHMARK(BM_SnapshotOfGameScene)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
