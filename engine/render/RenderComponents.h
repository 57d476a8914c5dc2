#pragma once
// Registers the render component types for prefabs: "MeshRenderer", "Camera", "Light",
// "LineRenderer", "TrailRenderer", "SpriteRenderer", "TextMesh", "ParticleSystem".

namespace engine {

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
