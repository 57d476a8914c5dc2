// The core loop's per-frame costs in the real game scene:
//  - one aiming step of the touch controller in the long-line state (four bounces and the last
//    segment, the force band, the cursor) against a level of 200 objects, next to the bare
//    sphere casts that same path needs;
//  - one whole headless frame held in that aim;
//  - one whole headless frame with the ball in flight.

#include "bench/GameSceneBoot.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/ScriptHooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using bench_support::kFrame;

struct Game {
    std::unique_ptr<engine::Engine> engine;
    ControlPlayer* player = nullptr;
    ControllBall* control = nullptr;

    Game() : engine(bench_support::StartGameScene()) {
        player = ControlPlayer::Instance();
        control = player->GetObject().GetComponent<ControllBall>();
        player->SetLife(1 << 20);
    }
    void Frame() { engine->RunFrame(kFrame); }
    // Presses and drags to the given shot; the finger stays down unless `release`.
    void HoldAim(float angle, float strength, bool release = false) {
        auto drag = ScriptHooks::Instance().Shoot(angle, strength);
        if (!drag) throw std::runtime_error(drag.Error());
        for (std::size_t i = 0; i + (release ? 0 : 1) < drag.Value().size(); ++i) {
            const engine::PointerEvent p = drag.Value()[i]();
            engine->GetInput().QueuePointer(p.action, p.position);
            Frame();
        }
    }
};

// A corridor 5 units wide (inner walls at x = ±2.5, tagged as walls) with 200 boxes beyond
// the walls on the target layer: the path bounces four times and the broadphase holds them all.
void BuildCorridor(Game& g) {
    engine::Engine& e = *g.engine;
    engine::SceneObject* root = LevelManager::Instance()->LevelRoot();
    // The level's own target would end the path early; the corridor's boxes stand in for it.
    for (LevelTarget* t : root->GetComponentsInChildren<LevelTarget>(true)) e.GetScene().DestroyImmediate(&t->GetObject());
    const int levelObj = e.GetLayers().NameToLayer(Const::LayerName::LevelObj);
    const int target = e.GetLayers().NameToLayer(Const::LayerName::LevelTarget);
    for (float x : {-3.0f, 3.0f}) {
        engine::SceneObject* w = e.GetScene().CreateObject("Wall", root);
        w->SetTag(std::string(Const::Tags::NormalWall));
        w->SetLayer(levelObj);
        w->GetTransform().SetPosition({x, 0.5f, 0});
        w->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 40});
    }
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* b = e.GetScene().CreateObject("Box", root);
        b->SetLayer(target);
        const float side = i % 2 ? 1.0f : -1.0f;
        b->GetTransform().SetPosition({side * (4.0f + static_cast<float>(i / 2 % 3)), 0.5f,
                                       -12.0f + static_cast<float>(i / 6) * 0.75f});
        b->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1, 0.6f});
        b->AddComponent<engine::Rigidbody>()->Sleep();
    }
    g.Frame();
}

void BM_AimingStepLongLine(benchmark::State& state) {
    Game g;
    BuildCorridor(g);
    DrawLineMgr::SetLineState(true);
    g.HoldAim(35, 4.0f);
    for (auto _ : state) g.control->Update();
    state.counters["points"] = static_cast<double>(g.control->BallPath().size());
}
BENCHMARK(BM_AimingStepLongLine)->Unit(benchmark::kMicrosecond);

// One whole headless frame with the finger held in that long-line aim: the aiming step above
// plus everything else a frame does (input, UI, the fixed steps with the boxes asleep, the
// level manager, the scheduler, tweens). Its ratio to BM_BareSweepsLongLine is the engine's
// cost of a held aim over the sweeps the aim needs.
void BM_HeadlessFrameHeldLongAim(benchmark::State& state) {
    Game g;
    BuildCorridor(g);
    DrawLineMgr::SetLineState(true);
    g.HoldAim(35, 4.0f);
    for (auto _ : state) g.Frame();
    state.counters["points"] = static_cast<double>(g.control->BallPath().size());
}
BENCHMARK(BM_HeadlessFrameHeldLongAim)->Unit(benchmark::kMicrosecond);

// The sphere casts of that same aim, called on the physics world directly.
void BM_BareSweepsLongLine(benchmark::State& state) {
    Game g;
    BuildCorridor(g);
    DrawLineMgr::SetLineState(true);
    g.HoldAim(35, 4.0f);
    engine::Engine& e = *g.engine;
    const unsigned mask = (1u << e.GetLayers().NameToLayer(Const::LayerName::LevelObj)) |
                          (1u << e.GetLayers().NameToLayer(Const::LayerName::LevelTarget));
    const engine::Vector3 start = g.player->GetObject().GetTransform().Position();
    const engine::Vector3 dir0 = g.control->ForceDir();
    constexpr float r = 0.49f;
    int casts = 0;
    for (auto _ : state) {
        engine::Vector3 s = start, d = dir0;
        float left = 20.0f;
        casts = 0;
        bool ended = false;  // on a body that is not a wall: no last segment
        for (int i = 0; i < 4; ++i) {
            auto hit = e.GetPhysics().SphereCast(s, r, d, left, mask, true);
            ++casts;
            if (!hit) break;
            const engine::SceneObject* o = hit->Object();
            if (!o || (!o->CompareTag(Const::Tags::NormalWall) && !o->CompareTag(Const::Tags::BounceWall))) {
                ended = true;
                break;
            }
            const engine::Vector3 q{hit->point.x + hit->normal.x * r, s.y, hit->point.z + hit->normal.z * r};
            left -= glm::length(q - s);
            d = glm::normalize(d - 2 * glm::dot(d, hit->normal) * hit->normal);
            s = q;
        }
        if (!ended) {
            benchmark::DoNotOptimize(e.GetPhysics().SphereCast(s, r, d, left, mask, true));
            ++casts;
        }
    }
    state.counters["casts"] = casts;
}
BENCHMARK(BM_BareSweepsLongLine)->Unit(benchmark::kMicrosecond);

// One whole headless frame (input, UI events, fixed steps with the ball supervised and held,
// the level manager's poll, the scheduler, tweens) while the ball flies through level 1-1.
void BM_HeadlessFrameBallInFlight(benchmark::State& state) {
    Game g;
    auto launch = [&] {
        g.player->SetToOriginalPos();
        g.control->ReActiveControl();
        g.HoldAim(80, 3.0f, true);
    };
    for (auto _ : state) {
        if (!g.control->IsControl() || g.player->IsStopped()) {
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        g.Frame();
    }
}
BENCHMARK(BM_HeadlessFrameBallInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
