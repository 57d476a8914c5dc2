/*
 * Offers a single skin for a video and shows it in the preview. SetSkin puts the type and record
 * in a shared slot, which Open reads for display and the video callback reads again to unlock and
 * wear the skin, so it must be filled before the screen opens. The reward and the close button
 * both go through UIManager, whose call to Close() clears the preview and ends the offer.
 */
#include "game/ui/SurpriseSkinUI.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/ui/UIManager.h"

void SurpriseSkinUI::SetSkin(ESkinType type, const SkinDataBase* record) { HandedSkinOf<SurpriseSkinUI>() = {type, record}; }
ESkinType SurpriseSkinUI::SkinType() { return HandedSkinOf<SurpriseSkinUI>().type; }
const SkinDataBase* SurpriseSkinUI::SkinData() { return HandedSkinOf<SurpriseSkinUI>().data; }

void SurpriseSkinUI::BindWidgets(engine::WidgetBinder& b) {
    RewardOfferUI::BindWidgets(b);
    b.Bind("skinImg", skinImg, "RawImage");
    b.Bind("Txt_Name", Txt_Name, "Text");
}

void SurpriseSkinUI::Init() { InitOffer("adSurpriseLag"); }

void SurpriseSkinUI::Open() {
    const HandedSkin& s = HandedSkinOf<SurpriseSkinUI>();
    if (SkinViewManager* view = SkinViewManager::Instance()) {
        // Removes a model left from an earlier view before this one is shown.
        view->ClearObj();
        view->ShowSkinOjb(s.type, s.data);
    }
    OpenOffer();
    if (engine::Text* t = Txt_Name.Get()) t->SetText(s.data ? Localization::Instance().Tr(s.data->Name) : std::string());
}

void SurpriseSkinUI::BtnEvnt_ADGet() {
    engine::ObjectRef<SurpriseSkinUI> self(this);
    RequestVideo(AwardAdType::skinFree, [self] {
        // The slot is read when the reward arrives, not at the tap, so it must keep the offered
        // skin until then. A null record unlocks nothing.
        const HandedSkin& s = HandedSkinOf<SurpriseSkinUI>();
        if (s.data) {
            SkinManager::Instance().UnlockSkin(s.type, s.data->ID, true);
            SkinManager::Instance().SetCurSkin(s.type, s.data->ID);
        }
        // The skin is granted even if the screen is gone by now; only the closing depends on it.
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
