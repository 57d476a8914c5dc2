#pragma once
// SettingUI: the settings corner, open for the whole run. Its toggle unfolds the options panel
// (`OptionRoot`, the toggle's checkmark) with the vibration, sound and music switches and the
// button to the host's user centre, and the language switch (Chinese or English); a tap on the game area folds it again. The switches work at
// once and are stored by their managers (VibratorTool, SoundManager).

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"

class SettingUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Toggle> Tog_Setting;
    engine::ObjectRef<engine::Toggle> Tog_Vibrate;
    engine::ObjectRef<engine::Toggle> Tog_Sound;
    engine::ObjectRef<engine::Toggle> Tog_Music;
    engine::ObjectRef<engine::Button> BtnPlayer;
    engine::ObjectRef<engine::SceneObject> OptionRoot;
    // The language switch: its label names the language in use, a press takes the other one.
    engine::ObjectRef<engine::Button> Btn_Lang;
    engine::ObjectRef<engine::Text> Txt_Lang;
    static constexpr std::string_view kChineseName = "中文";
    static constexpr std::string_view kEnglishName = "English";

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    // Folds the panel when the player taps the game area.
    void Update() override;

    void TogEvnt_Setting(bool state);
    void TogEvnt_Vibrate(bool state);
    void TogEvnt_Sound(bool state);
    void TogEvnt_Music(bool state);
    void BtnEvnt_Player();
    void BtnEvnt_Lang();

private:
    void ShowLanguage();
};
