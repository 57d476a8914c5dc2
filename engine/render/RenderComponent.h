#pragma once
// RenderComponent: the base of everything a camera draws (MeshRenderer, LineRenderer,
// TrailRenderer, SpriteRenderer, TextMesh, ParticleSystem). Enabling or disabling the
// component shows or hides it; the object's layer decides which cameras see it.
//
// Each frame the renderer asks every visible render component for its draw items. The
// geometry is built on the CPU (lines face the camera, trails follow their object), so the
// same state is there headless and can be checked without GL.

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TextMesh;

// What one draw needs. `mesh` is in the object's space unless `worldSpace`.
struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    Matrix4 model{1};
    std::shared_ptr<Material> material;
    Color tint = Color::White();  // multiplies the material colour
    bool castShadows = true;
    bool receiveShadows = true;
    bool doubleSided = false;
    const TextMesh* text = nullptr;  // a text run: the renderer builds the glyph quads
    const Component* source = nullptr;
    float sortDistance = 0;  // filled by the renderer for the transparent pass
};

// What a render component may need to know about the camera drawing it.
struct RenderView {
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    Matrix4 view{1};
    Matrix4 projection{1};
};

class RenderComponent : public Component {
public:
    using Component::Component;

    virtual void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) = 0;

    std::shared_ptr<Material> material;  // none: a plain white lit material
    bool castShadows = true;
    bool receiveShadows = true;
    // Order among transparent draws (sprites above the band, text above all).
    int sortingOrder = 0;

protected:
    DrawItem MakeItem(std::shared_ptr<Mesh> mesh, const Matrix4& model) const {
        DrawItem d;
        d.mesh = std::move(mesh);
        d.model = model;
        d.material = material;
        d.castShadows = castShadows;
        d.receiveShadows = receiveShadows;
        d.source = this;
        return d;
    }
};

}  // namespace engine
