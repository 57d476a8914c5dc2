/*
 * Hands the lucky box screen one random unowned skin flagged for it, set before the screen opens.
 */
#include "game/economy/LuckyBoxWD.h"

#include "game/config/SkinDataBase.h"
#include "game/ui/LuckyBoxUI.h"
#include "game/ui/UIManager.h"

bool LuckyBoxWD::CheckSkinData(ESkinType type, const SkinDataBase* record) {
    // The ordinary check rejects a null record, so it comes before the flag.
    return OfferableOrdinary(type, record) && record->IsLuckey;
}

bool LuckyBoxWD::ShowRewardWindow() {
    // With no lucky skin left the box gives diamonds.
    const RewardWindowSkinData* pick = PickOne();
    LuckyBoxUI::SetSkin(pick ? pick->skinType : ESkinType::Ball, pick ? pick->skinData : nullptr);
    UIManager* ui = UIManager::Instance();
    return ui && ui->TryOpen(kScreen);
}
