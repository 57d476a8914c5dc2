#pragma once
// Fixture levels for the prop tests: the shipped first level's floor, walls and start point
// (the ball waits at (0, 0.5, -9)), with the test's own objects in place of its targets.

#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace prop_level {

using Json = nlohmann::json;

inline Json Vec(const engine::Vector3& v) { return Json::array({v.x, v.y, v.z}); }

// The level prefab text, to Overlay("Prefabs/Level/Level_0_1.json", ...); `content` adds fields
// to the level's LevelDataMono.
inline std::string Level(const std::vector<Json>& objects, const Json& content = Json::object()) {
    std::ifstream in(std::string(SLINGFALL_SOURCE_DIR) + "/assets/Prefabs/Level/Level_0_1.json");
    Json level = Json::parse(in);
    level["components"][0].update(content);
    Json kept = Json::array();
    for (const Json& c : level["children"])
        if (c.value("tag", "") != "LevelTarget") kept.push_back(c);
    for (const Json& o : objects) kept.push_back(o);
    level["children"] = kept;
    return level.dump();
}

// A 0.5 box target on the "LevelTarget" layer.
inline Json Target(const std::string& name, const engine::Vector3& at) {
    return {{"name", name},
            {"tag", "LevelTarget"},
            {"layer", "LevelTarget"},
            {"position", Vec(at)},
            {"scale", {0.5, 0.5, 0.5}},
            {"components",
             {{{"type", "Rigidbody"}, {"Mass", 1}},
              {{"type", "BoxCollider"}},
              {{"type", "MeshRenderer"}, {"Mesh", "Box"}},
              {{"type", "LevelTarget"}}}}};
}

// A static sphere trigger carrying `component` (and a mesh, as level objects have).
inline Json Trigger(const std::string& name, const engine::Vector3& at, float radius, const Json& component) {
    return {{"name", name},
            {"layer", "LevelObj"},
            {"position", Vec(at)},
            {"components",
             {{{"type", "SphereCollider"}, {"IsTrigger", true}, {"Radius", radius}},
              {{"type", "MeshRenderer"}, {"Mesh", "Sphere"}},
              component}}};
}

}  // namespace prop_level
