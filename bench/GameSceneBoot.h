#pragma once
// The real game scene in a headless engine for the benchmarks: the shipped assets (with an
// optional overlay folder that replaces single files), start-up run, and play started by a tap
// on the field, as a player starts it.

#include "engine/Engine.h"
#include "game/core/GameTypes.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace bench_support {

constexpr double kFrame = 1.0 / 60.0;

inline std::unique_ptr<engine::Engine> StartGameScene(const std::filesystem::path& overlay = {}) {
    engine::EngineOptions o;
    o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
    if (!overlay.empty()) o.assetOverlay = overlay;
    auto engine = std::make_unique<engine::Engine>(o);
    engine->GetLog().SetSink({});
    RegisterGameTypes(*engine);
    if (!engine->LoadScene("Scenes/Game")) throw std::runtime_error("the game scene did not load");
    engine->RunFrame(kFrame);
    engine->GetInput().QueuePointer(engine::PointerAction::Down, {540, 900});
    engine->RunFrame(kFrame);
    engine->GetInput().QueuePointer(engine::PointerAction::Up, {540, 900});
    engine->RunFrame(kFrame);
    return engine;
}

}  // namespace bench_support
