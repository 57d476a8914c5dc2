#include "game/economy/LuckyGiftManager.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/StoredCount.h"

#include <algorithm>

// The level manager is a scene component and goes with the scene, before the singletons; its
// event goes with it.
LuckyGiftManager::~LuckyGiftManager() = default;

void LuckyGiftManager::Initialize() {
    LoadProgressCount();
    if (LevelManager* lm = LevelManager::Instance(); lm && !_winHandle)
        _winHandle = lm->OnNorLvSuccess.Subscribe([this](LevelID id) { OnNorLvSucceed(id); }, this);
}

void LuckyGiftManager::SetProgressCount(int count) {
    _progressCount = count;
    SaveProgressCount();
    OnProgressChange.Invoke(count);
}

void LuckyGiftManager::OnNorLvSucceed(LevelID id) {
    if (id.SecID == Const::SmallLvCountPerLv) return;
    SetProgressCount(_progressCount + 1);
}

bool LuckyGiftManager::IsAlmostShow() const { return _progressCount == Const::ShowLuckyGiftCount - 1; }

bool LuckyGiftManager::HasReward() const { return _luckyBox != nullptr && _luckyBox->HasReward(); }

bool LuckyGiftManager::ShowLuckyGift() {
    if (_progressCount < Const::ShowLuckyGiftCount) return false;
    // Without the lucky-box window there is nothing to show: the progress waits for it.
    if (!_luckyBox) return false;
    SetProgressCount(0);
    return RewardWindowManager::Instance().ShowLuckyBoxWindow();
}

void LuckyGiftManager::ClearProgress() { SetProgressCount(0); }

void LuckyGiftManager::LoadProgressCount() {
    // More than the tenth win is the tenth: the box shows at the next counted win.
    if (engine::Engine* e = engine::Engine::Current())
        _progressCount = ReadStoredCount(*e, key_ProgressCount, Const::ShowLuckyGiftCount, "LuckyGiftManager");
}

void LuckyGiftManager::SaveProgressCount() {
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetInt(key_ProgressCount, _progressCount);
}
