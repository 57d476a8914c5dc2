#pragma once
// SimpleShadowMap: cheap projected shadows. An extra orthographic camera under `baseParent`
// (which stands where the light is, looking along it) renders the ball, targets and level
// objects into a single-channel texture with the caster material's shader; receivers read it
// through the shader globals "_ShadowTexture", "_WorldToShadow", "_ShadowIntensity" and the
// keyword "_ReceiveShadow", and are darkened by the intensity where something lies between
// them and the light.

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

class SimpleShadowMap : public engine::Component {
public:
    using Component::Component;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    engine::Camera* LightCamera() const { return _lightCamera.Get(); }

    bool matsLoaded = false;
    std::string shadowCasterMatPath = "Materials/testshadow";
    std::shared_ptr<engine::Material> shadowCasterMat;
    std::shared_ptr<engine::RenderTexture> rt;
    engine::Vector3 lightLocalPosition2Player{1, 5, 2};      // carried, not read
    engine::Vector3 lightLocalPosition2MainCamera{0, 0, 0};  // carried, not read
    float orthographicSize = 8;  // half-height of the shadow view, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 20;
    float intensity = 0.3f;  // 0 no shadow .. 1 black
    engine::ObjectRef<engine::SceneObject> playertrans;  // carried, not read
    engine::ObjectRef<engine::SceneObject> baseParent;   // the light's pose; parent of the shadow camera

    static constexpr int kTextureSize = 2048;

private:
    engine::ObjectRef<engine::Camera> _lightCamera;
};
