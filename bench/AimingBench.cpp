// The aiming visuals, once per frame while the player drags: the long predicted line in a level
// of 200 boxes where the path bounces 4 times (next to the same sphere casts made directly on
// the physics world), and the force band at full drag.

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/ball/DrawForce.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/Const.h"
#include "game/core/GameTypes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;

const Vector3 kBall{0, 0.5f, 0};
const Vector3 kAim{1, 0, 0.37f};

void AddBox(engine::Engine& e, std::string_view layer, std::string_view tag, const Vector3& at, const Vector3& size) {
    auto* o = e.GetScene().CreateObject(std::string(tag));
    o->SetLayer(e.GetLayers().NameToLayer(layer));
    o->SetTag(std::string(tag));
    o->GetTransform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
}

// A walled pen of 5 x 4 around the ball (the aim bounces off all four walls) with 200 boxes in
// towers of 5 packed around it, half targets, half props.
void BuildLevel(engine::Engine& e) {
    RegisterGameTypes(e);
    using L = Const::LayerName;
    AddBox(e, L::LevelObj, Const::Tags::NormalWall, {3, 0.5f, 0}, {1, 2, 20});
    AddBox(e, L::LevelObj, Const::Tags::NormalWall, {-3, 0.5f, 0}, {1, 2, 20});
    AddBox(e, L::LevelObj, Const::Tags::NormalWall, {0, 0.5f, 2.5f}, {20, 2, 1});
    AddBox(e, L::LevelObj, Const::Tags::NormalWall, {0, 0.5f, -2.5f}, {20, 2, 1});
    for (int i = 0; i < 200; ++i) {
        const int tower = i / 5, level = i % 5;
        const float x = -9.5f + static_cast<float>(tower % 10) * 2.1f;
        const float z = (tower < 20 ? 3.6f : -3.6f) + (tower / 10 % 2 ? 1.2f : 0.0f) * (tower < 20 ? 1.0f : -1.0f);
        const bool target = i % 2 == 0;
        AddBox(e, target ? L::LevelTarget : L::LevelObj, target ? Const::Tags::LevelTarget : "Untagged",
               {x, 0.5f + static_cast<float>(level), z}, {1, 1, 1});
    }
    e.GetPhysics().Step(0.02f);
}

void BM_DrawLineLong(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    BuildLevel(e);
    DrawLineMgr::Init(std::make_shared<engine::Material>(engine::ShaderKind::Unlit));
    DrawLineMgr::SetLineState(true);
    std::vector<BallPathPoint> path;
    DrawLineMgr::DrawLine(kBall, kAim, 0.5f, engine::Color::White(), path);
    if (path.size() != 4 || DrawLineMgr::Instance()->ShownCount() != 5) state.SkipWithError("the level does not bounce 4 times");
    for (auto _ : state) {
        DrawLineMgr::DrawLine(kBall, kAim, 0.5f, engine::Color::White(), path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["segments"] = static_cast<double>(DrawLineMgr::Instance()->ShownCount());
}
BENCHMARK(BM_DrawLineLong)->Unit(benchmark::kMicrosecond);

void BM_BareSweepsLong(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    BuildLevel(e);
    // The casts the line makes: from each segment's start along it, with what is left of 20.
    DrawLineMgr::Init(nullptr);
    DrawLineMgr::SetLineState(true);
    std::vector<BallPathPoint> path;
    DrawLineMgr::DrawLine(kBall, kAim, 0.5f, engine::Color::White(), path);
    struct Cast {
        Vector3 from, dir;
        float distance;
    };
    std::vector<Cast> casts;
    float left = DrawLineMgr::LongLength;
    for (auto& info : DrawLineMgr::Instance()->lineInfos) {
        if (!info.isShow) continue;
        const Vector3 a = info.line->GetPosition(0), b = info.line->GetPosition(1);
        casts.push_back({a, glm::normalize(b - a), left});
        left -= glm::length(b - a);
    }
    if (casts.size() != 5) state.SkipWithError("the level does not bounce 4 times");
    const unsigned mask = e.GetLayers().GetMask({Const::LayerName::LevelObj, Const::LayerName::LevelTarget});
    auto& physics = e.GetPhysics();
    int hits = 0;
    for (auto _ : state)
        for (const auto& c : casts) hits += physics.SphereCast(c.from, 0.49f, c.dir, c.distance, mask, true).has_value();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareSweepsLong)->Unit(benchmark::kMicrosecond);

void BM_DrawForceFull(benchmark::State& state) {
    engine::Engine e;
    e.GetLog().SetSink({});
    DrawForce* band = DrawForce::Init(std::make_shared<engine::Material>(engine::ShaderKind::Unlit));
    // Full drag: strength 4, half-widths 0.4 and 0.24, 3.2 units from the ball to the cursor.
    const Vector3 cursor = kBall - glm::normalize(kAim) * 3.2f;
    band->SetPosition1(kBall, cursor, 0.4f, 0.24f);
    for (auto _ : state) {
        band->SetPosition1(kBall, cursor, 0.4f, 0.24f);
        benchmark::DoNotOptimize(band->GetMesh().get());
    }
    state.counters["points"] = static_cast<double>(band->path1.size());
}
BENCHMARK(BM_DrawForceFull)->Unit(benchmark::kMicrosecond);

}  // namespace
