// The sound path's costs. SDL_mixer runs on its dummy driver (the real mixer and its audio
// thread, no sound card), so the figures hold on any machine.
//
//   BM_EffectLatencyToMixer   from PlayEffect to the mixer filling the buffer that carries it
//                             (counter buffer_ms: what one device buffer queues ahead of the
//                             speaker on top of that)
//   BM_FrameWithEffects/N     one game frame of the real scene, with the desktop host and the
//                             mixer, in which N wall sounds start (N = 0: the frame alone)

#include "app/DesktopHost.h"
#include "bench/GameSceneBoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudio.h"
#include "game/platform/SoundControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

std::unique_ptr<engine::MixerAudio> OpenDummyMixer(engine::Log& log) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return engine::MixerAudio::Open(log, nullptr);
}

void BM_EffectLatencyToMixer(benchmark::State& state) {
    engine::Log log;
    log.SetSink({});
    auto audio = OpenDummyMixer(log);
    if (!audio) {
        state.SkipWithError("no dummy audio driver");
        return;
    }
    engine::Resources resources(log);
    resources.SetRoot(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets");
    engine::Clock clock;
    audio->Attach(resources, clock);
    audio->LoadEffect("target_1");
    // Calls come at any moment of the mixer's cycle: each waits a different part of a buffer.
    std::uint32_t phase = 12345;
    for (auto _ : state) {
        phase = phase * 1664525u + 1013904223u;
        std::this_thread::sleep_for(std::chrono::microseconds(phase % 11610));
        const std::uint64_t before = audio->MixedBuffers();
        const auto start = std::chrono::steady_clock::now();
        audio->PlayEffect("target_1", 1, 1);
        while (audio->MixedBuffers() == before) std::this_thread::yield();
        const auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(waited);
    }
    state.counters["buffer_ms"] = 1000.0 * audio->BufferFrames() / engine::MixerAudio::kRate;
}
BENCHMARK(BM_EffectLatencyToMixer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FrameWithEffects(benchmark::State& state) {
    engine::EngineOptions o;
    o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
    engine::Engine engine(o);
    engine.GetLog().SetSink({});
    RegisterGameTypes(engine);
    engine.SetHost(std::make_unique<DesktopHost>(DesktopHostConfig{}, engine, [] {}));
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!engine::OpenAudioDevice(engine)) {
        state.SkipWithError("no dummy audio driver");
        return;
    }
    if (!engine.LoadScene("Scenes/Game")) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    engine.RunFrame(bench_support::kFrame);
    SoundControl* board = SoundControl::Instance();
    const int effects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < effects; ++i) board->PlayNormalWallSound();
        engine.RunFrame(bench_support::kFrame);
    }
}
BENCHMARK(BM_FrameWithEffects)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
