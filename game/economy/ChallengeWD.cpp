/*
 * Draws the prize of a challenge offer and hands it to the challenge screen. Init fetches the
 * level handler that HasReward asks; ShowRewardWindow draws the prize first, then gives the screen
 * this object and opens it. The prize stays in the fields until the next draw or ClearPrize.
 */
#include "game/economy/ChallengeWD.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/core/Const.h"
#include "game/core/LevelIDHandler_Challenge.h"
#include "game/core/LevelManager.h"
#include "game/ui/LuckyChallengeUI.h"
#include "game/ui/UIManager.h"

void ChallengeWD::Init() {
    if (LevelManager* lm = LevelManager::Instance()) ChallengeLv = lm->LevelIDHandler_Cha();
    RewardSkinWDBase::Init();
}

bool ChallengeWD::CheckSkinData(ESkinType type, const SkinDataBase* record) {
    return OfferableOrdinary(type, record) && record->IsChallenge;
}

bool ChallengeWD::HasReward() { return ChallengeLv && ChallengeLv->HasChaLevel(); }

bool ChallengeWD::ShowRewardWindow() {
    if (!HasReward()) return false;
    SetReward();
    LuckyChallengeUI::SetChallengeWD(this);
    UIManager* ui = UIManager::Instance();
    return ui && ui->TryOpen(kScreen);
}

void ChallengeWD::SetReward() {
    engine::Engine* e = engine::Engine::Current();
    // A skin prize leaves RewardDiamondCount as it was, so readers must go by AwardType first, as
    // HasPrize does.
    if (const RewardWindowSkinData* pick = PickOne()) {
        RewardSkinData = *pick;
        AwardType = pick->skinType == ESkinType::Ball ? EBoxAwardType::BallSkin : EBoxAwardType::TailSkin;
        return;
    }
    AwardType = EBoxAwardType::Diamond;
    RewardSkinData = {};
    const int n = static_cast<int>(Const::RewardDiamondArr.size());
    RewardDiamondCount = Const::RewardDiamondArr[static_cast<std::size_t>(e ? e->GetRandom().Range(0, n) : 0)];
}

// The cleared state is Diamond with a count of 0, which reads as no prize.
bool ChallengeWD::HasPrize() const {
    return AwardType == EBoxAwardType::Diamond ? RewardDiamondCount > 0 : RewardSkinData.skinData != nullptr;
}

void ChallengeWD::ClearPrize() {
    AwardType = EBoxAwardType::Diamond;
    RewardSkinData = {};
    RewardDiamondCount = 0;
}
