// An aiming frame with the long line granted, on the shipped level with the most bodies
// (Level_12_2, 44 rigid bodies), played as the first level of a fresh game: the long line taken
// through its manager as a player's first press takes it, the finger held at the aim whose
// prediction has the most segments. Two figures: the touch controller's aiming step alone (the
// casts, the path, the force band), and the whole headless frame around it.

#include "bench/GameSceneBoot.h"
#include "engine/Engine.h"
#include "engine/core/Json.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/LevelManager.h"
#include "game/economy/LineStateManager.h"
#include "game/platform/ScriptHooks.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using bench_support::kFrame;

constexpr const char* kHeaviestLevel = "Level_12_2";

// The heaviest level, put where a fresh game starts.
std::filesystem::path WriteOverlay() {
    const auto src = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets/Prefabs/Level" / (std::string(kHeaviestLevel) + ".json");
    std::ifstream in(src);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json level = nlohmann::json::parse(text.str());
    for (auto& c : level["components"])
        if (c.value("type", "") == "LevelDataMono") c["ID"] = {0, 1};
    const auto dir = std::filesystem::temp_directory_path() / "slingfall_bench_heaviest_level";
    std::filesystem::create_directories(dir / "Prefabs/Level");
    std::ofstream(dir / "Prefabs/Level/Level_0_1.json") << level.dump();
    return dir;
}

struct LongLineGame {
    std::unique_ptr<engine::Engine> engine;
    ControllBall* control = nullptr;
    int bodies = 0;
    float angle = 0;

    LongLineGame() : engine(bench_support::StartGameScene(WriteOverlay())) {
        ControlPlayer* player = ControlPlayer::Instance();
        control = player->GetObject().GetComponent<ControllBall>();
        player->SetLife(1 << 20);
        for (int i = 0; i < 60; ++i) Frame();  // the level settles
        bodies = static_cast<int>(LevelManager::Instance()->LevelRoot()->GetComponentsInChildren<engine::Rigidbody>().size());
        LineStateManager* line = LineStateManager::Instance();
        line->ClickSeeAD();  // the first use is free
        if (!line->IsAvailable()) throw std::runtime_error("the long line was not granted");
        // The aim with the longest prediction.
        int best = -1;
        for (float a = 0; a < 360; a += 5) {
            HoldAim(a, 4.0f);
            const int segments = DrawLineMgr::Instance()->ShownCount();
            if (segments > best) best = segments, angle = a;
            Release();
        }
        HoldAim(angle, 4.0f);
    }
    void Frame() { engine->RunFrame(kFrame); }
    // Presses and drags to the shot; the finger stays down.
    void HoldAim(float a, float strength) {
        auto drag = ScriptHooks::Instance().Shoot(a, strength);
        if (!drag) throw std::runtime_error(drag.Error());
        for (std::size_t i = 0; i + 1 < drag.Value().size(); ++i) {
            const engine::PointerEvent p = drag.Value()[i]();
            if (i == 0) _down = p.position;
            engine->GetInput().QueuePointer(p.action, p.position);
            Frame();
        }
    }
    // Moves the finger back onto its touch-down point and lifts it: no shot.
    void Release() {
        engine->GetInput().QueuePointer(engine::PointerAction::Move, _down);
        Frame();
        engine->GetInput().QueuePointer(engine::PointerAction::Up, _down);
        Frame();
    }

private:
    engine::Vector2 _down{0};
};

void Report(benchmark::State& state, const LongLineGame& g) {
    state.counters["bodies"] = g.bodies;
    state.counters["segments"] = DrawLineMgr::Instance()->ShownCount();
    state.counters["points"] = static_cast<double>(g.control->BallPath().size());
}

void BM_AimingStepLongLineHeaviestLevel(benchmark::State& state) {
    LongLineGame g;
    for (auto _ : state) g.control->Update();
    Report(state, g);
}
BENCHMARK(BM_AimingStepLongLineHeaviestLevel)->Unit(benchmark::kMicrosecond);

void BM_AimingFrameLongLineHeaviestLevel(benchmark::State& state) {
    LongLineGame g;
    for (auto _ : state) g.Frame();
    Report(state, g);
}
BENCHMARK(BM_AimingFrameLongLineHeaviestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
