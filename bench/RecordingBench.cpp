// What --record costs: a headless frame of the game scene with the player dragging the aim
// (a pointer event every frame, the worst case for the recording), with and without the
// recorder's work after it (the frame's input line, a checkpoint every 30 frames).

#include "app/SessionRecorder.h"
#include "bench/GameSceneBoot.h"
#include "engine/Engine.h"
#include "game/ball/ControlPlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using bench_support::kFrame;

void Frames(benchmark::State& state, bool record) {
    auto engine = bench_support::StartGameScene();
    ControlPlayer::Instance()->SetLife(1 << 20);
    SessionRecorder recorder;
    const auto file = std::filesystem::temp_directory_path() / "slingfall-recording-bench.jsonl";
    if (record) {
        Recording start;
        start.store = engine->GetStore().Entries();
        if (!recorder.Open(file.string(), start)) {
            state.SkipWithError("the recording cannot be written");
            return;
        }
    }
    engine::Input& input = engine->GetInput();
    input.QueuePointer(engine::PointerAction::Down, {540, 700});
    engine->RunFrame(kFrame);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        // A finger circling below the ball: the aim moves every frame and never lets go.
        const float a = static_cast<float>(++frame) * 0.05f;
        input.QueuePointer(engine::PointerAction::Move, {540 + 120 * std::cos(a), 500 + 80 * std::sin(a)});
        engine->RunFrame(kFrame);
        if (record) recorder.AfterFrame(*engine, frame);
    }
    if (record) {
        (void)recorder.Finish(frame);
        std::filesystem::remove(file);
    }
}

void BM_AimingFrame(benchmark::State& state) { Frames(state, false); }
void BM_AimingFrameRecorded(benchmark::State& state) { Frames(state, true); }

BENCHMARK(BM_AimingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimingFrameRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
