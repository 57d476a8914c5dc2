#include "game/economy/ResetCountManager.h"

#include "game/core/LevelManager.h"
#include "game/platform/GameAnalyticMgr.h"

// Start-up runs this before the level manager's own set-up; the reference is taken again on
// use should the manager have been made later.
void ResetCountManager::Initialize() { _levelManager = LevelManager::Instance(); }

bool ResetCountManager::ResetBall() {
    if (!_levelManager) _levelManager = LevelManager::Instance();
    LevelManager* lm = _levelManager.Get();
    if (!lm || !lm->ResetToNextBall()) return false;
    GameAnalyticMgr::Func_Reset_ClickBtn();
    return true;
}
