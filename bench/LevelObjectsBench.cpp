// A frame of a busy level in the real game scene: 200 awake targets in ten clusters, a bomb in
// each cluster, and a building of 60 pieces, all set off at once (the bombs blow up, the
// building is freed) and then simulated. Each benchmark iteration is one whole headless frame
// of the first second after the blast (the costliest stretch: everything moves); after 60
// frames the level is built again with the timer paused.

#include "bench/GameSceneBoot.h"
#include "engine/Engine.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/LevelBuildingChild.h"
#include "game/level_objects/LevelTarget.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using bench_support::kFrame;
constexpr int kFramesPerBuild = 60;

using nlohmann::json;

json Box(const std::string& name, float x, float y, float z, const json& extra) {
    json components = json::array({{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.5}},
                                   {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {1.0, 0.5, 0.35, 1}}}});
    for (const auto& c : extra) components.push_back(c);
    return {{"name", name}, {"tag", "LevelTarget"}, {"layer", "LevelTarget"}, {"position", {x, y, z}},
            {"scale", {0.8, 0.8, 0.8}}, {"components", components}};
}

// Ten clusters of 20 targets (a 2 x 2 footprint, 5 high) with a bomb in the middle of each, and
// a 3 x 4 x 5 building of frozen pieces.
std::string BusyLevel() {
    json kids = json::array();
    kids.push_back({{"name", "Floor"}, {"tag", "LevelFloor"}, {"layer", "StaticProp"}, {"position", {0, -0.5, 0}},
                    {"scale", {40, 1, 60}},
                    {"components", {{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}}}}});
    kids.push_back({{"name", "OriginalPosition"}, {"position", {0, 0.5, -12}}});
    const json target = json::array({{{"type", "Rigidbody"}, {"Mass", 1}},
                                     {{"type", "LevelTarget"}, {"DeathColor", {0.35, 0.35, 0.4, 1}}}});
    int n = 0;
    for (int c = 0; c < 10; ++c) {
        const float cx = -10.0f + static_cast<float>(c % 5) * 5.0f;
        const float cz = static_cast<float>(c / 5) * 6.0f;
        for (int k = 0; k < 20; ++k)
            kids.push_back(Box("T" + std::to_string(n++), cx + (k % 2) * 0.9f - 0.45f, 0.4f + (k / 4) * 0.8f,
                               cz + ((k / 2) % 2) * 0.9f - 0.45f, target));
        kids.push_back({{"name", "Bomb" + std::to_string(c)}, {"layer", "LevelObj"}, {"position", {cx, 0.4, cz - 1.3}},
                        {"components",
                         {{{"type", "SphereCollider"}, {"Radius", 0.4}, {"IsTrigger", true}},
                          {{"type", "MeshRenderer"}, {"Mesh", "Sphere"}, {"Color", {0.2, 0.2, 0.2, 1}}},
                          {{"type", "Bomb"}, {"Radius", 3.0}, {"Power", 600}, {"HPower", 1}}}}});
    }
    json pieces = json::array();
    const json piece = json::array({{{"type", "Rigidbody"}, {"Mass", 1}},
                                    {{"type", "LevelBuildingChild"}, {"DeathColor", {0.35, 0.35, 0.4, 1}}}});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 4; ++z)
                pieces.push_back(Box("P" + std::to_string(x) + std::to_string(y) + std::to_string(z),
                                     x * 0.8f - 0.8f, 0.4f + y * 0.8f, z * 0.8f, piece));
    kids.push_back({{"name", "Building"}, {"position", {0, 0, 16}},
                    {"components", {{{"type", "LevelBuildingParent"}}}}, {"children", pieces}});
    json level = {{"name", "Level_0_1"},
                  {"components", {{{"type", "LevelDataMono"}, {"ID", {0, 1}}, {"levelDifficulty", 1}}}},
                  {"children", kids}};
    return level.dump();
}

struct BusyGame {
    std::unique_ptr<engine::Engine> engine;

    explicit BusyGame(const std::filesystem::path& overlay) : engine(bench_support::StartGameScene(overlay)) {
        for (int i = 0; i < 40; ++i) Frame();  // woken, resting places recorded
        LevelManager& lm = *LevelManager::Instance();
        if (lm.CurTargetCount() != 260) throw std::runtime_error("the busy level did not wake all its targets");
        for (Bomb* b : lm.LevelRoot()->GetComponentsInChildren<Bomb>()) b->TriggerBoom();
        lm.LevelRoot()->GetComponentInChildren<LevelBuildingChild>()->BeenHitByPlayer();
    }
    void Frame() { engine->RunFrame(kFrame); }
};

std::filesystem::path WriteOverlay() {
    const auto dir = std::filesystem::temp_directory_path() / "slingfall_bench_busy_level";
    std::filesystem::create_directories(dir / "Prefabs/Level");
    std::ofstream(dir / "Prefabs/Level/Level_0_1.json") << BusyLevel();
    return dir;
}

void BM_FrameBusyLevelCollapse(benchmark::State& state) {
    const auto overlay = WriteOverlay();
    auto game = std::make_unique<BusyGame>(overlay);
    int frames = 0;
    for (auto _ : state) {
        if (frames == kFramesPerBuild) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<BusyGame>(overlay);
            frames = 0;
            state.ResumeTiming();
        }
        game->Frame();
        ++frames;
    }
    state.counters["bodies"] = static_cast<double>(game->engine->GetPhysics().BodyCount());
    // How much is really in motion half-way through the measured second (a separate run).
    BusyGame probe(overlay);
    for (int i = 0; i < kFramesPerBuild / 2; ++i) probe.Frame();
    int moving = 0;
    for (LevelTarget* t : probe.engine->GetScene().FindObjectsOfType<LevelTarget>())
        if (engine::Rigidbody* body = t->Body(); body && glm::length(body->Velocity()) > 0.5f) ++moving;
    state.counters["moving_at_half"] = moving;
}
BENCHMARK(BM_FrameBusyLevelCollapse)->Unit(benchmark::kMillisecond);

}  // namespace
