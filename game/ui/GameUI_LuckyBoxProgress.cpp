/*
 * Feeds a slider from the lucky gift manager's count: enabling reads the current value once, then
 * subscribes the same setter for later changes.
 */
#include "game/ui/GameUI_LuckyBoxProgress.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/economy/LuckyGiftManager.h"

void GameUI_LuckyBoxProgress::OnEnable() {
    if (!_luckyGiftManager) _luckyGiftManager = &LuckyGiftManager::Instance();
    SetProgress(_luckyGiftManager->ProgressCount());
    // Setting the progress may have hidden this object (and unsubscribed nothing yet).
    if (!GetObject().ActiveInHierarchy() || _subscribed) return;
    _progressHandle = _luckyGiftManager->OnProgressChange.Subscribe(this, &GameUI_LuckyBoxProgress::SetProgress);
    _subscribed = true;
}

void GameUI_LuckyBoxProgress::OnDisable() {
    if (_subscribed && _luckyGiftManager) _luckyGiftManager->OnProgressChange.Unsubscribe(_progressHandle);
    // Cleared so that the next enable subscribes again.
    _subscribed = false;
}

void GameUI_LuckyBoxProgress::SetProgress(int count) {
    if (!_luckyGiftManager || !_luckyGiftManager->HasReward()) {
        GetObject().SetActive(false);
        return;
    }
    // Both sides are cast because integer division would give 0 until the bar is full; 3 wins of
    // 10 give 0.3.
    if (engine::Slider* s = slider.Get()) s->SetValue(static_cast<float>(count) / static_cast<float>(Const::ShowLuckyGiftCount));
}
