#pragma once
// DrawForceCircle: a ring indicator made and cleared together with the force band. It is never
// shown; it keeps its state fields and an empty mesh so it can be.
//
// One per engine, on the root object "ForceCircleMesh" made by the first Init.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <memory>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

class DrawForceCircle : public engine::Component {
public:
    using engine::Component::Component;

    static DrawForceCircle* Init(std::shared_ptr<engine::Material> material);
    static DrawForceCircle* Instance();

    // Back to the hidden state: not showing, scale factor 0, scale speed 1, empty mesh.
    void Clear();

    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }
    engine::MeshRenderer* Renderer() const;

    std::shared_ptr<engine::Material> mat;
    engine::Color color{1, 1, 1, 0.7f};
    bool isShowing = false;
    float scaleFactor = 0;
    float scaleSpeed = 1;

    void Start() override;
    void OnDestroy() override;

private:
    void CreateMesh();

    std::shared_ptr<engine::Mesh> _mesh;
    engine::ObjectRef<engine::MeshRenderer> _meshRender;
};
