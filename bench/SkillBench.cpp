// The skill volley's cost per frame in the real game scene: one whole headless frame while a
// full volley (four clone balls and the player's own ball) is in flight through level 1-1
// (its targets taken out, so the level never ends),
// next to the same frame with the player's ball alone; and launching a volley from the pool.

#include "bench/GameSceneBoot.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/core/LevelManager.h"
#include "game/economy/SkillManager.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/ScriptHooks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using bench_support::kFrame;

// Frames of flight measured per shot: the clones have left and the player ball follows them.
constexpr int kFlightFrames = 40;

struct Game {
    std::unique_ptr<engine::Engine> engine;
    ControlPlayer* player = nullptr;
    ControllBall* control = nullptr;
    SkillManager* skill = nullptr;

    Game() : engine(bench_support::StartGameScene()) {
        player = ControlPlayer::Instance();
        control = player->GetObject().GetComponent<ControllBall>();
        skill = SkillManager::Instance();
        player->SetLife(1 << 20);
        // The level's targets would end it at the first hit; its floor, walls and props stay.
        engine::SceneObject* root = LevelManager::Instance()->LevelRoot();
        for (LevelTarget* t : root->GetComponentsInChildren<LevelTarget>(true))
            engine->GetScene().DestroyImmediate(&t->GetObject());
        for (int i = 0; i < 40; ++i) Frame();  // play has begun and the first ball waits
    }
    void Frame() { engine->RunFrame(kFrame); }
    // A new ball, armed when `volley`, shot, and run until every ball of the volley has left.
    void Launch(bool volley) {
        LevelManager::Instance()->ResetToNextBall();
        Frame();
        if (volley) {
            skill->GiveFullEnergy();
            skill->ActiveSkill();
            if (!skill->IsArmed())
                throw std::runtime_error("the skill did not arm");
        }
        auto drag = ScriptHooks::Instance().Shoot(80, 3.0f);
        if (!drag) throw std::runtime_error(drag.Error());
        for (const auto& make : drag.Value()) {
            const engine::PointerEvent p = make();
            engine->GetInput().QueuePointer(p.action, p.position);
            Frame();
        }
        while (skill->IsDoingSkill()) Frame();
    }
};

void FrameInFlight(benchmark::State& state, bool volley) {
    Game g;
    int frames = kFlightFrames;
    long long balls = 0, measured = 0;
    for (auto _ : state) {
        if (frames == kFlightFrames) {
            state.PauseTiming();
            g.Launch(volley);
            frames = 0;
            state.ResumeTiming();
        }
        g.Frame();
        ++frames;
        balls += 1 + g.skill->ClonesInFlight();
        ++measured;
    }
    state.counters["balls"] = measured ? static_cast<double>(balls) / static_cast<double>(measured) : 0;
}

void BM_HeadlessFrameVolleyInFlight(benchmark::State& state) { FrameInFlight(state, true); }
BENCHMARK(BM_HeadlessFrameVolleyInFlight)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrameOneBallInFlight(benchmark::State& state) { FrameInFlight(state, false); }
BENCHMARK(BM_HeadlessFrameOneBallInFlight)->Unit(benchmark::kMicrosecond);

// From the release to the player ball's launch: four clones taken from the pool, dressed,
// placed and launched, with the frames in between (24 frames at 60 per second).
void BM_VolleyLaunchFromThePool(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        state.PauseTiming();
        LevelManager::Instance()->ResetToNextBall();
        g.Frame();
        g.skill->GiveFullEnergy();
        g.skill->ActiveSkill();
        auto drag = ScriptHooks::Instance().Shoot(80, 3.0f);
        if (!drag) throw std::runtime_error(drag.Error());
        const auto& events = drag.Value();
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            const engine::PointerEvent p = events[i]();
            g.engine->GetInput().QueuePointer(p.action, p.position);
            g.Frame();
        }
        const engine::PointerEvent up = events.back()();
        g.engine->GetInput().QueuePointer(up.action, up.position);
        state.ResumeTiming();
        g.Frame();
        while (g.skill->IsDoingSkill()) g.Frame();
    }
}
BENCHMARK(BM_VolleyLaunchFromThePool)->Unit(benchmark::kMicrosecond);

}  // namespace
