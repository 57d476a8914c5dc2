/*
 * Hooks a fog material into the camera on the same object as an image effect. Start prepares the
 * material and the camera, then attaches; disabling detaches, and enabling again attaches anew.
 */
#include "game/effects/FogCam.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"

void FogCam::Start() {
    _started = true;
    if (!m) {
        GetEngine().GetLog().Error("FogCam on {}: no fog material; the camera draws without fog", GetObject().Path());
        return;
    }
    m->SetColor("_Color", newColor);
    m->SetFloat("_ChangeDis", distance);
    if (auto* cam = GetComponent<engine::Camera>()) cam->depthTexture = true;
    Attach();
}

void FogCam::OnEnable() {
    // An enable before Start does nothing, as Start attaches by itself once the material is set
    // up.
    if (_started) Attach();
}

void FogCam::OnDisable() {
    if (auto* cam = GetComponent<engine::Camera>()) cam->RemoveImageEffects(this);
}

void FogCam::Attach() {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) {
        GetEngine().GetLog().Error("FogCam on {}: the object has no Camera; no fog is drawn", GetObject().Path());
        return;
    }
    // Removing first keeps a single fog pass however often Attach runs.
    cam->RemoveImageEffects(this);
    if (m) cam->AddImageEffect(this, m);
}

void FogCam::SetFogColor(const engine::Color& color) {
    newColor = color;
    if (m) m->SetColor("_Color", newColor);
}
