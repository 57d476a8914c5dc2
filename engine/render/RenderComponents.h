#pragma once
// Registers the render component types for prefabs: "MeshRenderer", "Camera", "Light",
// "LineRenderer", "TrailRenderer", "SpriteRenderer", "TextMesh", "ParticleSystem".

#include <memory>
#include <string_view>

namespace engine {

class ComponentRegistry;
class Engine;
class Material;
class PrefabFields;
void RegisterRenderComponents(ComponentRegistry& registry);

// A prefab field naming a material resource ("Materials/Fog"): loads it into `out`. A bad path
// or a material that does not load is a field error; a missing field leaves `out` as it is.
// Answers whether `out` was set.
bool ReadMaterialField(PrefabFields& f, std::string_view name, Engine& engine, std::shared_ptr<Material>& out);

}  // namespace engine
