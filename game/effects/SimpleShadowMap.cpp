/*
 * Renders the scene's casters from a light camera each frame and publishes the result through
 * shader globals. LateUpdate creates what it needs on demand: first the caster material, then the
 * camera, then its texture, each step relying on the one before. Receivers stay unshadowed until
 * the camera exists, because the keyword is switched on only then. OnDestroy takes the keyword and
 * texture back out of the globals, which outlive this component.
 */
#include "game/effects/SimpleShadowMap.h"

#include "engine/Engine.h"
#include "game/core/Const.h"

void SimpleShadowMap::Awake() {
    auto& g = GetEngine().GetRenderer().Globals();
    g.DisableKeyword("_ReceiveShadow");
    // Written only here, so changing intensity later does not reach the shaders.
    g.SetFloat("_ShadowIntensity", intensity);
}

void SimpleShadowMap::LateUpdate() {
    engine::Engine& e = GetEngine();
    auto& g = e.GetRenderer().Globals();
    if (!matsLoaded) {
        // Set before the attempt, so a failed load is not repeated every frame; without a material
        // the method stops below.
        matsLoaded = true;
        if (!shadowCasterMat) {
            if (auto m = engine::Material::Load(e.GetResources(), e.GetLog(), shadowCasterMatPath))
                shadowCasterMat = std::make_shared<engine::Material>(*m);  // our own copy
        }
    }
    if (!shadowCasterMat) return;
    engine::Camera* main = engine::Camera::Main(GetScene());
    if (!_lightCamera && main) {
        engine::SceneObject* obj = GetScene().CreateObject("Shadow Camera");
        auto* cam = obj->AddComponent<engine::Camera>();
        cam->cullingMask = e.GetLayers().GetMask({Const::LayerName::Player, Const::LayerName::LevelTarget,
                                                  Const::LayerName::LevelObj, Const::LayerName::LevelObj_LineThrough});
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color::White();
        cam->orthographic = true;
        // Starting values only; size and both planes are overwritten from the fields further down
        // on every pass.
        cam->orthographicSize = 6;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 30;
        cam->useOcclusionCulling = false;
        cam->allowHDR = false;
        cam->allowMSAA = false;
        // Disabled so that it does not draw by itself; RenderWithShader below triggers it once per
        // LateUpdate.
        cam->SetEnabled(false);  // renders only when asked
        g.EnableKeyword("_ReceiveShadow");
        if (engine::SceneObject* parent = baseParent.Get()) obj->SetParent(parent, false);
        obj->GetTransform().SetLocalPosition({0, 0, 0});
        obj->GetTransform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        _lightCamera = cam;
    }
    engine::Camera* cam = _lightCamera.Get();
    if (!cam) return;
    // Also true for a newly created camera, so camera and global always get the same texture.
    if (!cam->targetTexture) {
        const bool r8 = e.GetRenderer().SupportsFormat(engine::RenderTextureFormat::R8);
        rt = std::make_shared<engine::RenderTexture>(
            engine::RenderTextureDesc{kTextureSize, kTextureSize, 0,
                                      r8 ? engine::RenderTextureFormat::R8 : engine::RenderTextureFormat::Default},
            "ShadowTexture");
        rt->dontSave = true;
        g.SetTexture("_ShadowTexture", rt);
        cam->targetTexture = rt;
    }
    // Copied every frame, so edits to the fields take effect at once.
    cam->orthographicSize = orthographicSize;
    cam->nearClipPlane = nearClipPlane;
    cam->farClipPlane = farClipPlane;
    if (!main) return;
    cam->RenderWithShader(shadowCasterMat->shader);
    // GL clip space is what our shaders sample with, so the device conversion is the identity.
    g.SetMatrix("_WorldToShadow", cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
}

void SimpleShadowMap::OnDestroy() {
    auto& g = GetEngine().GetRenderer().Globals();
    g.DisableKeyword("_ReceiveShadow");
    _lightCamera.Reset();
    if (rt) {
        // The texture goes: nothing may keep sampling it.
        if (g.GetTexture("_ShadowTexture") == rt) g.SetTexture("_ShadowTexture", nullptr);
        rt.reset();
    }
}
