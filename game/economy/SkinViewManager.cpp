/*
 * Swaps preview models under three scene parents and keeps the preview camera in step with them.
 * Showing a skin or the chest clears that one parent, instantiates the model there on the preview
 * layer, then sets the camera by whether any parent still holds something. Update turns the
 * parents by one shared angle, and the camera's enabled state decides whether it does any work.
 */
#include "game/economy/SkinViewManager.h"

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "game/config/SkinDataBase.h"
#include "game/core/Const.h"
#include "game/economy/SkinManager.h"

#include <fmt/format.h>

namespace {

// The layer belongs to each object separately, so nested parts of a model have to be moved along
// with its root.
void SetLayerRecursively(engine::SceneObject& obj, int layer) {
    obj.SetLayer(layer);
    for (std::size_t i = 0; i < obj.ChildCount(); ++i)
        if (engine::SceneObject* c = obj.Child(i)) SetLayerRecursively(*c, layer);
}

// A child whose destruction is requested can still be listed under its parent. Skipping it makes a
// parent count as empty right after Clear, which IsShowing relies on.
engine::SceneObject* FirstChild(engine::SceneObject* parent) {
    if (!parent) return nullptr;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (engine::SceneObject* c = parent->Child(i); c && !c->IsDestroyRequested()) return c;
    return nullptr;
}

}  // namespace

void SkinViewManager::Awake() {
    MonoSingleton<SkinViewManager>::Awake();
    // The preview's layer is its own: every other camera leaves it out.
    const int layer = GetEngine().GetLayers().NameToLayer(Const::LayerName::SkinView);
    // Clears the single mask bit of the layer: for layer 8, bit 0x100. A negative layer is left
    // out because shifting by it would be undefined. Only cameras found at this moment are
    // changed.
    if (layer >= 0)
        for (engine::Camera* cam : GetScene().FindObjectsOfType<engine::Camera>())
            if (cam != rtCam.Get()) cam->cullingMask &= ~(1u << static_cast<unsigned>(layer));
    if (!rtCam) GetEngine().GetLog().Error("SkinViewManager: no preview camera (rtCam); skins cannot be previewed");
    else if (!rtCam->targetTexture)
        GetEngine().GetLog().Error("SkinViewManager: the preview camera '{}' renders into no texture", rtCam->GetObject().Name());
    // Nothing is shown yet, so the camera stays off until the first model appears.
    SetCameraOn(false);
}

std::shared_ptr<engine::RenderTexture> SkinViewManager::GetSkinRenderTexture() {
    // The camera's texture is looked up until one is found and then kept, so later calls return
    // the same one.
    if (!RT_SkinUI && rtCam) RT_SkinUI = rtCam->targetTexture;
    return RT_SkinUI;
}

void SkinViewManager::ShowSkinOjb(ESkinType type, const SkinDataBase* record) {
    engine::SceneObject* parent = type == ESkinType::Tail ? SkinTailParent.Get() : SkinBallParent.Get();
    // Only this type's parent is emptied; a ball and a tail can therefore be on show together
    // until ClearObj.
    Clear(parent);
    if (record) {
        const std::string path = fmt::format(fmt::runtime(type == ESkinType::Tail ? kShowPath : SkinManager::kSkinObjPath),
                                             record->SourceName);
        Show(parent, path);
    }
    // Asks what is really there instead of switching on outright: a missing model leaves this
    // parent empty, while another parent may still need the camera.
    SetCameraOn(IsShowing());
}

void SkinViewManager::ShowBox() {
    Clear(BoxParent.Get());
    Show(BoxParent.Get(), fmt::format(fmt::runtime(kShowPath), kBoxName));
    SetCameraOn(IsShowing());
}

void SkinViewManager::ClearObj() {
    for (engine::SceneObject* parent : {SkinTailParent.Get(), SkinBallParent.Get(), BoxParent.Get()}) Clear(parent);
    SetCameraOn(false);
}

bool SkinViewManager::IsShowing() const {
    return FirstChild(SkinTailParent.Get()) || FirstChild(SkinBallParent.Get()) || FirstChild(BoxParent.Get());
}

std::string SkinViewManager::ShownName(ESkinType type) const {
    const engine::SceneObject* c = FirstChild(type == ESkinType::Tail ? SkinTailParent.Get() : SkinBallParent.Get());
    return c ? c->Name() : std::string();
}

bool SkinViewManager::BoxShown() const { return FirstChild(BoxParent.Get()) != nullptr; }

void SkinViewManager::Update() {
    // The camera is on exactly while something is shown: nothing to look up otherwise.
    if (!rtCam || !rtCam->Enabled()) return;
    // Wrapping at 360 keeps the angle small, so float precision does not fade over a long preview.
    // At 45 degrees a second a full turn takes 8 seconds.
    _angle = std::fmod(_angle + kTurnSpeed * GetEngine().GetClock().DeltaTime(), 360.0f);
    for (engine::SceneObject* parent : {SkinTailParent.Get(), SkinBallParent.Get(), BoxParent.Get()})
        if (parent) parent->GetTransform().SetLocalEulerAngles({0, _angle, 0});
}

engine::SceneObject* SkinViewManager::Show(engine::SceneObject* parent, const std::string& path) {
    if (!parent) return nullptr;
    engine::Engine& e = GetEngine();
    // The path is checked before instantiating, and the set accepts a path only once, which limits
    // the error line to the first attempt.
    if (!engine::Resources::CheckPath(path).empty() || !e.GetResources().Locate(path, {".json"})) {
        if (_missing.insert(path).second) e.GetLog().Error("SkinViewManager: no model \"{}\" to preview", path);
        return nullptr;
    }
    engine::SceneObject* obj = e.Instantiate(path, parent);
    if (!obj) return nullptr;
    // Names of the models, without their clone suffix, say what is shown.
    obj->SetName(path.substr(path.rfind('/') + 1));
    const int layer = e.GetLayers().NameToLayer(Const::LayerName::SkinView);
    if (layer >= 0) SetLayerRecursively(*obj, layer);
    return obj;
}

// Children already marked for destruction are passed over, so clearing twice in a row does not
// request it again.
void SkinViewManager::Clear(engine::SceneObject* parent) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (engine::SceneObject* c = parent->Child(i); c && !c->IsDestroyRequested()) GetScene().Destroy(c);
}

void SkinViewManager::SetCameraOn(bool on) {
    if (engine::Camera* cam = rtCam.Get()) cam->SetEnabled(on);
}
