/*
 * Accepts only records that pass the shared check and carry the IsSurprise flag, and hands one
 * picked skin to the screen before asking for it to open.
 */
#include "game/economy/SurpriseSkinWD.h"

#include "game/config/SkinDataBase.h"
#include "game/ui/SurpriseSkinUI.h"
#include "game/ui/UIManager.h"

bool SurpriseSkinWD::CheckSkinData(ESkinType type, const SkinDataBase* record) {
    return OfferableOrdinary(type, record) && record->IsSurprise;
}

bool SurpriseSkinWD::ShowRewardWindow() {
    const RewardWindowSkinData* pick = PickOne();
    if (!pick) return false;
    SurpriseSkinUI::SetSkin(pick->skinType, pick->skinData);
    UIManager* ui = UIManager::Instance();
    return ui && ui->TryOpen(kScreen);
}
