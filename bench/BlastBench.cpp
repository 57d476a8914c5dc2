// The engine's share of a busy physics frame: N targets (N = 50 to 400) in clusters of ten
// round a bomb each, all set off at once in the real game scene, and each benchmark iteration
// one whole headless frame of the first second after the blast. Next to it, bare Bullet steps
// the very same bodies (their poses, velocities, masses, boxes and materials read off the
// engine's bodies right after the blast) in a plain discrete world on a plain floor, with
// Bullet's own fixed-step loop at the same 0.02 s: what the frame would cost if the engine
// added nothing. The ratio of the two at each N is the figure the goal is on.
//
// Both sides simulate 60 frames from the moment after the blast, then start again from it with
// the timer paused.

#include "bench/GameSceneBoot.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelManager.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/LevelTarget.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench_support::kFrame;
using nlohmann::json;
constexpr int kFramesPerBlast = 60;
constexpr int kClusterSize = 10;
constexpr float kFixedStep = 0.02f;

// Clusters of ten 0.8 m targets (a 2 x 1 footprint, five high), eight clusters to a row 4 m
// apart, rows 5 m apart, a bomb in front of each.
std::string BlastLevel(int targets) {
    json kids = json::array();
    kids.push_back({{"name", "Floor"}, {"tag", "LevelFloor"}, {"layer", "StaticProp"}, {"position", {0, -0.5, 0}},
                    {"scale", {40, 1, 60}},
                    {"components", {{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}}}}});
    kids.push_back({{"name", "OriginalPosition"}, {"position", {0, 0.5, -12}}});
    const json target = json::array({{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.5}},
                                     {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {1.0, 0.5, 0.35, 1}}},
                                     {{"type", "Rigidbody"}, {"Mass", 1}},
                                     {{"type", "LevelTarget"}, {"DeathColor", {0.35, 0.35, 0.4, 1}}}});
    for (int c = 0; c * kClusterSize < targets; ++c) {
        const float cx = -14.0f + static_cast<float>(c % 8) * 4.0f;
        const float cz = -4.0f + static_cast<float>(c / 8) * 5.0f;
        for (int k = 0; k < kClusterSize && c * kClusterSize + k < targets; ++k)
            kids.push_back({{"name", "T" + std::to_string(c * kClusterSize + k)}, {"tag", "LevelTarget"},
                            {"layer", "LevelTarget"},
                            {"position", {cx + static_cast<float>(k % 2) * 0.9f - 0.45f, 0.4f + static_cast<float>(k / 2) * 0.8f, cz}},
                            {"scale", {0.8, 0.8, 0.8}}, {"components", target}});
        kids.push_back({{"name", "Bomb" + std::to_string(c)}, {"layer", "LevelObj"}, {"position", {cx, 0.4, cz - 1.3}},
                        {"components",
                         {{{"type", "SphereCollider"}, {"Radius", 0.4}, {"IsTrigger", true}},
                          {{"type", "MeshRenderer"}, {"Mesh", "Sphere"}, {"Color", {0.2, 0.2, 0.2, 1}}},
                          {{"type", "Bomb"}, {"Radius", 3.0}, {"Power", 600}, {"HPower", 1}}}}});
    }
    json level = {{"name", "Level_0_1"},
                  {"components", {{{"type", "LevelDataMono"}, {"ID", {0, 1}}, {"levelDifficulty", 1}}}},
                  {"children", kids}};
    return level.dump();
}

std::filesystem::path WriteOverlay(int targets) {
    const auto dir = std::filesystem::temp_directory_path() / ("slingfall_bench_blast_" + std::to_string(targets));
    std::filesystem::create_directories(dir / "Prefabs/Level");
    std::ofstream(dir / "Prefabs/Level/Level_0_1.json") << BlastLevel(targets);
    return dir;
}

// The game scene with the level in play, woken, and every bomb gone off in the last frame.
std::unique_ptr<engine::Engine> BlastGame(const std::filesystem::path& overlay, int targets) {
    auto e = bench_support::StartGameScene(overlay);
    for (int i = 0; i < 40; ++i) e->RunFrame(kFrame);
    LevelManager& lm = *LevelManager::Instance();
    if (lm.CurTargetCount() != targets) throw std::runtime_error("the blast level did not wake all its targets");
    for (Bomb* b : lm.LevelRoot()->GetComponentsInChildren<Bomb>()) b->TriggerBoom();
    e->RunFrame(kFrame);
    return e;
}

void BM_FrameBlastTargets(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    const auto overlay = WriteOverlay(targets);
    auto game = BlastGame(overlay, targets);
    int frames = 0;
    for (auto _ : state) {
        if (frames == kFramesPerBlast) {
            state.PauseTiming();
            game.reset();
            game = BlastGame(overlay, targets);
            frames = 0;
            state.ResumeTiming();
        }
        game->RunFrame(kFrame);
        ++frames;
    }
    state.counters["bodies"] = static_cast<double>(game->GetPhysics().BodyCount());
    state.counters["objects"] = static_cast<double>(game->GetPhysics().ObjectCount());
}
BENCHMARK(BM_FrameBlastTargets)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// One body as the engine had it right after the blast.
struct BodyCopy {
    btVector3 half, position, velocity, angularVelocity;
    btQuaternion rotation;
    float mass = 1, friction = 0.6f, restitution = 0, linearDamping = 0, angularDamping = 0;
};

btScalar Damping(float drag) {
    const double perStep = 1.0 - static_cast<double>(drag) * kFixedStep;
    return perStep <= 0 ? 1 : static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / kFixedStep));
}

std::vector<BodyCopy> CopyBodies(engine::Engine& e) {
    std::vector<BodyCopy> out;
    for (engine::Rigidbody* rb : e.GetScene().FindObjectsOfType<engine::Rigidbody>()) {
        const auto* box = rb->GetObject().GetComponent<engine::BoxCollider>();
        if (!box || rb->IsKinematic()) continue;
        const engine::Vector3 half = box->Size() * rb->GetObject().GetTransform().LossyScale() * 0.5f;
        const engine::Vector3 p = rb->Position(), v = rb->Velocity(), w = rb->AngularVelocity();
        const engine::Quaternion q = rb->Rotation();
        BodyCopy b;
        b.half = {half.x, half.y, half.z};
        b.position = {p.x, p.y, p.z};
        b.velocity = {v.x, v.y, v.z};
        b.angularVelocity = {w.x, w.y, w.z};
        b.rotation = {q.x, q.y, q.z, q.w};
        b.mass = rb->Mass();
        b.friction = box->Material().friction;
        b.restitution = box->Material().bounciness;
        b.linearDamping = Damping(rb->Drag());
        b.angularDamping = Damping(rb->AngularDrag());
        out.push_back(b);
    }
    return out;
}

// A plain Bullet world holding the copied bodies on a floor like the level's.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(20, 0.5f, 30)};
    btRigidBody floor{0, nullptr, &floorShape};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareWorld(const std::vector<BodyCopy>& copies) {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&floor);
        for (const BodyCopy& c : copies) {
            shapes.push_back(std::make_unique<btBoxShape>(c.half));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(c.mass, inertia);
            motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(c.rotation, c.position)));
            btRigidBody::btRigidBodyConstructionInfo info(c.mass, motions.back().get(), shapes.back().get(), inertia);
            info.m_friction = c.friction;
            info.m_restitution = c.restitution;
            info.m_linearDamping = c.linearDamping;
            info.m_angularDamping = c.angularDamping;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            b.setLinearVelocity(c.velocity);
            b.setAngularVelocity(c.angularVelocity);
            const btScalar smallest = c.half[c.half.minAxis()];
            b.setCcdMotionThreshold(smallest * 0.5f);
            b.setCcdSweptSphereRadius(smallest * 0.8f);
            world.addRigidBody(&b);
        }
    }
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(&floor);
    }
    // A frame of 1/60 s through Bullet's own fixed-step loop.
    void Frame() { world.stepSimulation(static_cast<btScalar>(kFrame), 5, kFixedStep); }
};

void BM_BareBulletBlastTargets(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    std::vector<BodyCopy> copies;
    {
        auto game = BlastGame(WriteOverlay(targets), targets);
        copies = CopyBodies(*game);
    }
    if (static_cast<int>(copies.size()) < targets) return state.SkipWithError("the blast level lost targets");
    auto bare = std::make_unique<BareWorld>(copies);
    int frames = 0;
    for (auto _ : state) {
        if (frames == kFramesPerBlast) {
            state.PauseTiming();
            bare.reset();
            bare = std::make_unique<BareWorld>(copies);
            frames = 0;
            state.ResumeTiming();
        }
        bare->Frame();
        ++frames;
    }
    state.counters["bodies"] = static_cast<double>(copies.size());
    int moving = 0;
    for (const BodyCopy& c : copies) moving += c.velocity.length() > 0.5f;
    state.counters["moving_at_start"] = moving;
}
BENCHMARK(BM_BareBulletBlastTargets)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
