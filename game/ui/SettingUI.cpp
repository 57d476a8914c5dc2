/*
 * Connects the settings switches to the managers that hold the real state. Presses go from a
 * toggle to its manager, while Open copies the managers' values back into the toggles without
 * notifying, so the copy does not trigger the handlers again. Vibration and language can also
 * change elsewhere, so Init subscribes to their events. Unfolding the panel goes through Open once
 * more to refresh what it shows.
 */
#include "game/ui/SettingUI.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SoundManager.h"
#include "game/platform/TraceFields.h"
#include "game/platform/VibratorTool.h"
#include "game/ui/CommonFunction.h"

void SettingUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Tog_Setting", Tog_Setting, "Toggle");
    b.Bind("Tog_Vibrate", Tog_Vibrate, "Toggle");
    b.Bind("Tog_Sound", Tog_Sound, "Toggle");
    b.Bind("Tog_Music", Tog_Music, "Toggle");
    b.Bind("BtnPlayer", BtnPlayer, "Button");
    b.BindObject("OptionRoot", OptionRoot);
    b.Bind("Btn_Lang", Btn_Lang, "Button");
    b.Bind("Txt_Lang", Txt_Lang, "Text");
}

void SettingUI::Init() {
    if (engine::Toggle* t = Tog_Setting.Get()) t->onValueChanged.Subscribe(this, &SettingUI::TogEvnt_Setting);
    if (engine::Toggle* t = Tog_Vibrate.Get()) t->onValueChanged.Subscribe(this, &SettingUI::TogEvnt_Vibrate);
    // The switch may change on another screen: this toggle follows it.
    if (VibratorTool* v = VibratorTool::Instance()) {
        engine::ObjectRef<SettingUI> self(this);
        // The lambda resolves the screen and its toggle at the time of the event, and it does not
        // notify: otherwise the change would travel back to VibratorTool through TogEvnt_Vibrate.
        v->OnVibatorStateChange.Subscribe([self](bool on) {
            if (SettingUI* ui = self.Get())
                if (engine::Toggle* t = ui->Tog_Vibrate.Get()) t->SetIsOnWithoutNotify(on);
        }, this);
    }
    if (engine::Toggle* t = Tog_Sound.Get()) t->onValueChanged.Subscribe(this, &SettingUI::TogEvnt_Sound);
    if (engine::Toggle* t = Tog_Music.Get()) t->onValueChanged.Subscribe(this, &SettingUI::TogEvnt_Music);
    if (engine::Button* b = BtnPlayer.Get()) b->onClick.Subscribe(this, &SettingUI::BtnEvnt_Player);
    if (engine::Button* b = Btn_Lang.Get()) b->onClick.Subscribe(this, &SettingUI::BtnEvnt_Lang);
    {
        engine::ObjectRef<SettingUI> self(this);
        // The new language passed in is ignored; ShowLanguage asks Localization for the current
        // one, so the label is worked out in one place.
        Localization::Instance().OnLanguageChange.Subscribe([self](ELanguage) {
            if (SettingUI* ui = self.Get()) ui->ShowLanguage();
        }, this);
    }
    // The panel starts folded, whatever its state in the layout.
    if (engine::SceneObject* o = OptionRoot.Get()) o->SetActive(false);
    // Trace field "settings": the panel and the three switches as the player sees them.
    engine::ObjectRef<SettingUI> self(this);
    // The function is called when the field is read, not now, so it reports the widgets as they
    // are then. Once the screen is gone it yields a JSON null.
    TraceFields::Instance().Register("settings", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        // A toggle that was not found in the layout counts as off.
        auto on = [](const engine::ObjectRef<engine::Toggle>& t) { return t && t->IsOn(); };
        const engine::SceneObject* panel = self->OptionRoot.Get();
        // "unfolded" uses the hierarchy state, so a panel that is active under a hidden parent
        // reads as false.
        return {{"unfolded", panel && panel->ActiveInHierarchy()}, {"vibrate", on(self->Tog_Vibrate)},
                {"sound", on(self->Tog_Sound)}, {"music", on(self->Tog_Music)},
                {"lang", self->Txt_Lang ? self->Txt_Lang->GetText() : ""}};
    });
}

// Also called from TogEvnt_Setting, so it must remain harmless when repeated while the screen is
// already open. A missing manager leaves its toggles as they were.
void SettingUI::Open() {
    ShowLanguage();
    if (engine::Toggle* t = Tog_Vibrate.Get())
        if (const VibratorTool* v = VibratorTool::Instance()) t->SetIsOnWithoutNotify(v->GetVibatorState());
    if (const SoundManager* sound = SoundManager::Instance()) {
        if (engine::Toggle* t = Tog_Sound.Get()) t->SetIsOnWithoutNotify(sound->SoundOn);
        if (engine::Toggle* t = Tog_Music.Get()) t->SetIsOnWithoutNotify(sound->MusicOn);
    }
}

void SettingUI::Update() {
    // The GUI test runs only in a frame with a new press. Without it, a press on a switch in the
    // panel would fold the panel too.
    if (!GetEngine().GetInput().GetMouseButtonDown(0) || CommonFunction::IsTouchedGUIObjects()) return;
    // Uses the notifying setter, unlike the refreshes in Open. The handler then receives false and
    // does nothing more.
    if (engine::Toggle* t = Tog_Setting.Get(); t && t->IsOn()) t->SetIsOn(false);
}

// The panel shows and hides with the toggle by itself (it is the toggle's checkmark). Unfolding,
// it shows the switches as they stand now. (It does not grow or slide in: a press on a switch
// must land where the switch is drawn from the first frame.)
void SettingUI::TogEvnt_Setting(bool state) {
    // Folding needs no refresh, as the switches are out of sight.
    if (state) Open();
}

void SettingUI::TogEvnt_Vibrate(bool state) {
    if (VibratorTool* v = VibratorTool::Instance()) v->SetVibatorState(state);
}

void SettingUI::TogEvnt_Sound(bool state) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SetSoundState(state);
}

void SettingUI::TogEvnt_Music(bool state) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SetMusicState(state);
}

void SettingUI::BtnEvnt_Player() {
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->ShowUserCenter();
}

void SettingUI::BtnEvnt_Lang() {
    Localization& l = Localization::Instance();
    // Any language other than English leads to English, and English leads to Chinese. The label is
    // not set here; it follows through the OnLanguageChange subscription made in Init.
    l.SetLanguage(l.Language() == ELanguage::English ? ELanguage::Chinese : ELanguage::English);
}

void SettingUI::ShowLanguage() {
    // The names are string_view constants, so the chosen one is copied into a std::string for
    // SetText.
    if (engine::Text* t = Txt_Lang.Get())
        t->SetText(std::string(Localization::Instance().Language() == ELanguage::English ? kEnglishName : kChineseName));
}
