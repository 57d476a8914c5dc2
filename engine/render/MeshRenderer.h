#pragma once
// MeshRenderer: draws a mesh (a built-in shape or one built at run time) with a material at its
// object's transform. Prefab fields: "Mesh" (a built-in name: Box, Sphere, Cylinder, Capsule,
// Plane, Cone, Torus, Quad), "Material" (a resource path), "Color" (a colour for a material of
// its own), "Shader" ("Lit" or "Unlit"), "CastShadows", "ReceiveShadows", "Transparent".

#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
public:
    using RenderComponent::RenderComponent;

    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
