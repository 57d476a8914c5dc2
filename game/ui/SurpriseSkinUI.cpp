#include "game/ui/SurpriseSkinUI.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/ui/UIManager.h"

namespace {

struct SurpriseShared {
    ESkinType _skinType = ESkinType::Ball;
    const SkinDataBase* _skinData = nullptr;
};

SurpriseShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<SurpriseShared>(); }

}  // namespace

void SurpriseSkinUI::SetSkin(ESkinType type, const SkinDataBase* record) {
    Shared()._skinType = type;
    Shared()._skinData = record;
}
ESkinType SurpriseSkinUI::SkinType() { return Shared()._skinType; }
const SkinDataBase* SurpriseSkinUI::SkinData() { return Shared()._skinData; }

void SurpriseSkinUI::BindWidgets(engine::WidgetBinder& b) {
    RewardOfferUI::BindWidgets(b);
    b.Bind("skinImg", skinImg, "RawImage");
    b.Bind("Txt_Name", Txt_Name, "Text");
}

void SurpriseSkinUI::Init() { InitOffer("adSurpriseLag"); }

void SurpriseSkinUI::Open() {
    const SurpriseShared& s = Shared();
    if (SkinViewManager* view = SkinViewManager::Instance()) {
        view->ClearObj();
        view->ShowSkinOjb(s._skinType, s._skinData);
    }
    OpenOffer();
    if (engine::Text* t = Txt_Name.Get()) t->SetText(s._skinData ? s._skinData->Name : std::string());
}

void SurpriseSkinUI::BtnEvnt_ADGet() {
    engine::ObjectRef<SurpriseSkinUI> self(this);
    RequestVideo(AwardAdType::skinFree, [self] {
        const SurpriseShared& s = Shared();
        if (s._skinData) {
            SkinManager::Instance().UnlockSkin(s._skinType, s._skinData->ID, true);
            SkinManager::Instance().SetCurSkin(s._skinType, s._skinData->ID);
        }
        if (self)
            if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
    });
}

void SurpriseSkinUI::BtnEvnt_Close() {
    RewardWindowManager::Instance().GiveUpReward();
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

void SurpriseSkinUI::Close() {
    SkinManager::Instance().RefreshSkinObj();
    if (SkinViewManager* view = SkinViewManager::Instance()) view->ClearObj();
    CloseOffer();
    RewardWindowManager::Instance().DoCloseCallback();
}
