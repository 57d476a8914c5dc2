#pragma once
// Small fixture levels for the target tests: level 1-1 replaced by a floor, the ball's start and
// the nodes a test puts on it, played through the real game scene.

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level_objects/LevelTarget.h"
#include "tests/support/GameScene.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace target_testing {

using nlohmann::json;

inline json Vec(const engine::Vector3& v) { return json::array({v.x, v.y, v.z}); }

// A box target of `size` resting on the floor at (x, z); `target` adds to or overrides the
// target component's fields ("type" too: "LevelBuildingChild").
inline json Block(const std::string& name, float x, float z, json target = json::object(),
                  engine::Vector3 size = engine::Vector3(1), float mass = 1) {
    json t = {{"type", "LevelTarget"}, {"DeathColor", {0.35, 0.35, 0.4, 1}}};
    t.update(target);
    return {{"name", name},
            {"tag", "LevelTarget"},
            {"layer", "LevelTarget"},
            {"position", {x, size.y / 2, z}},
            {"scale", Vec(size)},
            {"components",
             {{{"type", "Rigidbody"}, {"Mass", mass}},
              {{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.5}},
              {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {1.0, 0.42, 0.38, 1}}},
              t}}};
}

// Level 1-1 (or big level `fir`, sub level `sec`, counted as the resources are) with a 13 x 26
// floor, the ball's start at (0, 0.5, -9) and `nodes`.
inline std::string Level(const std::vector<json>& nodes, int fir = 0, int sec = 1) {
    json level = {
        {"name", "Level_" + std::to_string(fir) + "_" + std::to_string(sec)},
        {"components", {{{"type", "LevelDataMono"}, {"ID", {fir, sec}}, {"levelDifficulty", 1}}}},
        {"children",
         {{{"name", "Floor"},
           {"tag", "LevelFloor"},
           {"layer", "StaticProp"},
           {"position", {0, -0.5, 0}},
           {"scale", {13, 1, 26}},
           {"components",
            {{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.4}},
             {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {0.82, 0.89, 0.97, 1}}}}}},
          {{"name", "OriginalPosition"}, {"position", {0, 0.5, -9}}}}}};
    for (const json& n : nodes) level["children"].push_back(n);
    return level.dump();
}

inline json LoadFixture(const std::string& relPath) {
    std::ifstream in(std::string(SLINGFALL_SOURCE_DIR) + "/tests/fixtures/levels/" + relPath);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

class TargetLevelTest : public testing_support::GameSceneTest {
protected:
    // Boots the game on the fixture level and starts play (the targets wake up).
    void Play(const std::vector<json>& nodes) {
        Overlay("Prefabs/Level/Level_0_1.json", Level(nodes));
        Boot();
        ASSERT_NE(Levels().LevelRoot(), nullptr) << Lines();
        TapField();
        ASSERT_EQ(Levels().LevelState(), ELevelState::Playing) << Lines();
    }
    engine::SceneObject& Obj(const std::string& path) {
        engine::SceneObject* o = Levels().LevelRoot()->Find(path);
        if (!o) throw std::runtime_error("no level object " + path);
        return *o;
    }
    template <typename T = LevelTarget> T& Target(const std::string& path) { return *Obj(path).GetComponent<T>(); }
    bool Registered(const LevelTarget& t) {
        for (auto& r : Levels().LevelTargets)
            if (r.Get() == &t) return true;
        return false;
    }
    // A ball of radius 0.25 tagged "Player" flying at `velocity` without gravity, outside the level.
    engine::Rigidbody& TestBall(const engine::Vector3& at, const engine::Vector3& velocity) {
        engine::SceneObject* o = Scene().CreateObject("TestBall");
        o->SetTag("Player");
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        return *body;
    }
    // Seconds of play until `done` holds (checked after each frame), or -1 within `max`.
    double SecondsUntil(const std::function<bool()>& done, double max) {
        int frames = 0;
        const bool ok = RunUntil([&] { ++frames; return done(); }, max);
        return ok ? frames * testing_support::kFrame : -1;
    }
};

}  // namespace target_testing
