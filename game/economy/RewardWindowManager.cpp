#include "game/economy/RewardWindowManager.h"

#include "engine/Engine.h"
#include "game/core/LevelManager.h"
#include "game/platform/AdController.h"
#include "game/platform/InlandSdkTools.h"

#include <utility>

void RewardWindowManager::Initialize() {
    _successLevelToStartShow = InlandSdkTools::PositiveConfigInt("adVideoLimit", 1, "RewardWindowManager");
}

void RewardWindowManager::SetCloseWindowCallback(std::function<void()> action) { _closeWindowToNextLv = std::move(action); }

void RewardWindowManager::DoCloseCallback() {
    if (!_closeWindowToNextLv) return;
    // Taken out first: the continuation may start the next chain, which stores a new one.
    auto action = std::move(_closeWindowToNextLv);
    _closeWindowToNextLv = nullptr;
    action();
}

void RewardWindowManager::GiveUpReward() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->CurLvIDHandler || lm->CurLevel().SecID != 3) return;
    if (AdController* ads = AdController::Instance()) ads->ShowInterstitialVideoAd(InterstitialVideoAdType::success);
}
