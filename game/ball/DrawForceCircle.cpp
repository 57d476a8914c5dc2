/*
 * Keeps a renderer and a mesh without geometry ready on one object per engine. Init builds and
 * registers the component, Start attaches the mesh, and Clear resets the animation state. Once a
 * component is registered, further Init calls return it and ignore the material passed in.
 */
#include "game/ball/DrawForceCircle.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EngineInstance.h"

DrawForceCircle* DrawForceCircle::Instance() { return EngineInstance<DrawForceCircle>::Get(); }

DrawForceCircle* DrawForceCircle::Init(std::shared_ptr<engine::Material> material) {
    if (DrawForceCircle* existing = Instance()) return existing;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    engine::SceneObject* obj = e->GetScene().CreateObject("ForceCircleMesh");
    auto* renderer = obj->AddComponent<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    // Without a material the renderer is left as created, and no substitute is made. The copy must
    // precede the move into `mat`.
    if (material) renderer->material = material;
    auto* circle = obj->AddComponent<DrawForceCircle>();
    circle->mat = std::move(material);
    circle->_meshRender = renderer;
    EngineInstance<DrawForceCircle>::Set(circle);
    return circle;
}

engine::MeshRenderer* DrawForceCircle::Renderer() const { return _meshRender.Get(); }

void DrawForceCircle::Start() { CreateMesh(); }

void DrawForceCircle::OnDestroy() { EngineInstance<DrawForceCircle>::Release(this); }

void DrawForceCircle::CreateMesh() {
    if (_mesh) return;
    _mesh = std::make_shared<engine::Mesh>("ForceCircleMesh");
    // The lookup serves a component that was not built by Init and so has no renderer reference
    // yet.
    if (!_meshRender) _meshRender = GetObject().GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = _meshRender.Get()) r->mesh = _mesh;
}

void DrawForceCircle::Clear() {
    isShowing = false;
    scaleFactor = 0;
    scaleSpeed = 1;
    // Clear may come before Start, when there is no mesh to empty.
    if (_mesh) _mesh->Clear();
}
