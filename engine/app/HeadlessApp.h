#pragma once
// HeadlessApp: runs the engine without a window, GL or audio, at a fixed frame time, for
// tests, tools and bots. A run is reproducible from the engine's seed and its inputs.

#include "engine/time/Clock.h"

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

struct HeadlessRunOptions {
    std::int64_t frames = 600;            // frames to run; < 0 runs until the engine is asked to quit
    double frameTime = Clock::kFrameTime;  // seconds per frame
    // Called before each frame with its number (from 1), e.g. to feed scripted input.
    std::function<void(std::uint64_t frame)> beforeFrame;
    // Called after each frame (e.g. to write a trace line).
    std::function<void(std::uint64_t frame)> afterFrame;
};

class HeadlessApp {
public:
    explicit HeadlessApp(Engine& engine) : _engine(engine) {}

    // Runs frames, then the engine's shutdown (quit hooks, store saved). Answers the number of
    // frames run.
    std::uint64_t Run(const HeadlessRunOptions& options);

private:
    Engine& _engine;
};

}  // namespace engine
