#pragma once
// SkinViewManager: the skin preview. A camera of its own renders one skin (a ball, a tail, or
// the chest) into the render texture "SkinPreview", which the screens show in a RawImage of
// that name. The rig stands far below the level on the layer "SkinView", which only the
// preview camera draws; what it shows turns slowly about the vertical.
//
// The camera renders only while something is shown: a screen shows an object when it opens
// (or when its choice changes) and calls ClearObj when it closes, which stops the camera, so
// the preview costs nothing while no screen shows it.
//
// Objects: a ball shows its in-game skin ("Prefabs/Skin/<SourceName>"), a tail its show
// model ("Prefabs/Show/<SourceName>"), the chest "Prefabs/Show/baoxiang". A model that is not
// there shows nothing, with one error line per name.

#include "engine/render/Camera.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"
#include "game/platform/ESkinType.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

class SkinDataBase;

class SkinViewManager : public MonoSingleton<SkinViewManager> {
public:
    using MonoSingleton<SkinViewManager>::MonoSingleton;

    static constexpr std::string_view kShowPath = "Prefabs/Show/{0}";
    static constexpr std::string_view kBoxName = "baoxiang";
    // How fast the shown object turns, degrees a second.
    static constexpr float kTurnSpeed = 45.0f;

    // Set in the scene.
    engine::ObjectRef<engine::SceneObject> SkinTailParent, SkinBallParent, BoxParent;
    engine::ObjectRef<engine::Camera> rtCam;
    std::shared_ptr<engine::RenderTexture> RT_SkinUI;

    std::shared_ptr<engine::RenderTexture> GetSkinRenderTexture();
    // Shows `record` of that type in place of what its parent showed (null shows nothing).
    void ShowSkinOjb(ESkinType type, const SkinDataBase* record);
    void ShowBox();
    // Takes away what is shown and stops the camera.
    void ClearObj();
    // Something is shown and the camera renders it.
    bool IsShowing() const;
    // The name of what is shown under each parent, empty for none (for the trace).
    std::string ShownName(ESkinType type) const;
    bool BoxShown() const;

    void Awake() override;
    void Update() override;

private:
    engine::SceneObject* Show(engine::SceneObject* parent, const std::string& path);
    void Clear(engine::SceneObject* parent);
    void SetCameraOn(bool on);

    std::set<std::string, std::less<>> _missing;  // models reported missing
    float _angle = 0;
};
