#pragma once
// Prefab: an object tree in JSON, instantiated into the scene.
//
//   {"name": "Ball", "tag": "Player", "layer": "Player", "active": true,
//    "position": [0, 0.5, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "SphereCollider", "radius": 0.5}],
//    "children": [ ... nodes of the same shape ... ]}
//
// Only "name" is required. "rotation" is Euler degrees. Unknown keys are errors (a typo is
// caught, not ignored). Component fields are read by the type's reader in the registry.
//
// Instantiation is all or nothing: the whole tree is built with activation suspended, its
// references resolved, and only then are Awake/OnEnable run in creation order. Any error
// destroys what was built (no hook has run) and is answered with file, JSON path and reason.

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

class Scene;
class SceneObject;

class Prefab {
public:
    Prefab(std::string source, nlohmann::json root) : _source(std::move(source)), _root(std::move(root)) {}

    // Parses JSON text; errors name `source`, the line and column, and the reason.
    static Result<Prefab> Parse(std::string_view text, std::string source);

    const std::string& Source() const { return _source; }
    const nlohmann::json& Root() const { return _root; }

    // Builds the tree under `parent` (null: a scene root).
    Result<SceneObject*> Instantiate(Scene& scene, SceneObject* parent = nullptr) const;

private:
    std::string _source;
    nlohmann::json _root;
};

}  // namespace engine
