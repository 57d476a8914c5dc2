/*
 * Shows one award, a skin or a diamond count, in a popup that grows into place. The static setters
 * write into a record shared per engine, and Open() copies that record into the widgets, so a
 * setter must run before the opening it is meant for. Close() finishes the animation and then
 * hands control to the pending callback, if there is one. A trace field reports the same record
 * while the popup is active.
 */
#include "game/ui/GetAwardUI.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"
#include "game/platform/TraceFields.h"
#include "game/ui/UIManager.h"

#include <string>
#include <utility>

namespace {

// The screen's shared fields, one set per engine.
struct GetAwardShared {
    // Holds one callback at most; setting another replaces the pending one without running it.
    std::function<void()> CloseCallback;
    EAwardUIType _awardUIType = EAwardUIType::Diamond;
    int _diamondCount = 0;
    ESkinType _skinType = ESkinType::Ball;
    std::uint32_t _skinId = 0;
    // Points at a record this struct does not own; null when the last skin lookup found nothing.
    const SkinDataBase* _skinData = nullptr;
};

// Goes through the current engine, so one must exist before any of the static functions is called.
GetAwardShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<GetAwardShared>(); }

}  // namespace

void GetAwardUI::SetSkinAward(ESkinType skinType, std::uint32_t id) {
    GetAwardShared& s = Shared();
    s._awardUIType = EAwardUIType::Skin;
    s._skinType = skinType;
    // The id is kept beside the record because Open() falls back on it as the name when the record
    // is missing.
    s._skinId = id;
    s._skinData = SkinManager::FindRecord(skinType, id);
    if (!s._skinData)
        engine::Engine::Current()->GetLog().Error("GetAwardUI: no {} skin {} to show",
                                                  skinType == ESkinType::Ball ? "ball" : "tail", id);
}

void GetAwardUI::SetDiamondAward(int count) {
    GetAwardShared& s = Shared();
    // The skin fields keep their earlier values here, so a reader must check the type before
    // trusting them.
    s._awardUIType = EAwardUIType::Diamond;
    s._diamondCount = count;
}

void GetAwardUI::SetCloseCallback(std::function<void()> callback) { Shared().CloseCallback = std::move(callback); }
EAwardUIType GetAwardUI::AwardUIType() { return Shared()._awardUIType; }
int GetAwardUI::DiamondCount() { return Shared()._diamondCount; }
ESkinType GetAwardUI::SkinType() { return Shared()._skinType; }
const SkinDataBase* GetAwardUI::SkinData() { return Shared()._skinData; }

void GetAwardUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Close", Btn_Close, "Button");
    b.BindObject("Gobj_DiamondObj", Gobj_DiamondObj);
    b.BindObject("Panel", Panel);
    b.Bind("Txt_Diamond", Txt_Diamond, "Text");
    b.Bind("Img_SkinIcon", Img_SkinIcon, "Image");
    b.Bind("Txt_Name", Txt_Name, "Text");
}

void GetAwardUI::Init() {
    if (engine::Button* btn = Btn_Close.Get()) btn->onClick.Subscribe(this, &GetAwardUI::BtnEvnt_Close);
    // The registered function may be called after the screen has gone; the reference then yields
    // null and the field reports a JSON null.
    engine::ObjectRef<GetAwardUI> self(this);
    TraceFields::Instance().Register("award", [self]() -> nlohmann::json {
        const GetAwardUI* ui = self.Get();
        if (!ui || !ui->GetObject().ActiveSelf()) return nullptr;
        const GetAwardShared& s = Shared();
        if (s._awardUIType == EAwardUIType::Diamond) return {{"diamond", s._diamondCount}};
        return {{"skin", s._skinType == ESkinType::Ball ? "ball" : "tail"},
                {"id", s._skinId},
                {"name", ui->Txt_Name ? ui->Txt_Name->GetText() : ""}};
    });
}

// Widgets of both kinds are set at every opening: a diamond award hides and empties the icon and
// blanks the name, so nothing remains of a skin shown before.
void GetAwardUI::Open() {
    const GetAwardShared& s = Shared();
    const bool skin = s._awardUIType == EAwardUIType::Skin;
    if (engine::SceneObject* d = Gobj_DiamondObj.Get()) d->SetActive(!skin);
    if (engine::Image* icon = Img_SkinIcon.Get()) {
        icon->GetObject().SetActive(skin);
        icon->SetSprite(skin && s._skinData ? SkinManager::LoadSkinIcon(s._skinData->Icon) : std::string());
    }
    if (engine::Text* t = Txt_Diamond.Get()) t->SetText(std::to_string(s._diamondCount));
    if (engine::Text* t = Txt_Name.Get()) {
        if (!skin)
            t->SetText("");
        else
            t->SetText(s._skinData ? Localization::Instance().Tr(s._skinData->Name) : std::to_string(s._skinId));
    }
    // The pop-in: the panel grows from a third of its size with a little overshoot.
    if (engine::SceneObject* panel = Panel.Get()) {
        // A pop-in still running from an earlier opening would keep writing the scale, so it is
        // stopped before the scale is reset.
        _pop.Kill();
        panel->GetTransform().SetLocalScale(engine::Vector3{kPopFrom});
        _pop = GetEngine().GetTweens().ScaleTo(*panel, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack).SetTarget(*this);
    }
}

void GetAwardUI::BtnEvnt_Close() {
    // The callback is not run here but in Close(), which this request leads to.
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

void GetAwardUI::Close() {
    // A closed popup stands at its full size (a close mid pop-in leaves no shrunken panel).
    _pop.Kill(true);
    // Runs last because the callback may open the popup again; finishing the old pop-in after that
    // would disturb the new one's scale.
    RunCloseCallback();
}

void GetAwardUI::RunCloseCallback() {
    GetAwardShared& s = Shared();
    if (!s.CloseCallback) return;
    // Taken out first: the callback may open the screen again with a new one.
    auto callback = std::move(s.CloseCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // otherwise the check above could pass again at the next close.
    s.CloseCallback = nullptr;
    callback();
}
