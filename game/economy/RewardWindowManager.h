#pragma once
// RewardWindowManager: the reward windows between levels. It owns the four window data objects
// (surprise skin, lucky box, skin shop, challenge), the continuation that moves on to the next
// level when a window closes, the skin-shop check after a won fifth sub level, and the prize of
// a won challenge. Start-up calls Initialize() once, before the key manager.
//
// The continuation is stored by the level manager before its after-level chain and run once by
// whichever window closes (DoCloseCallback); a chain that shows no window runs nothing here.

#include "game/core/LevelID.h"
#include "game/core/Singleton.h"

#include <functional>

class RewardWindowManager : public Singleton<RewardWindowManager> {
public:
    void Initialize();

    void SetCloseWindowCallback(std::function<void()> action);
    // Runs the stored continuation once (a second call runs nothing).
    void DoCloseCallback();
    bool HasCloseCallback() const { return static_cast<bool>(_closeWindowToNextLv); }
    // An offer closed without taking it: after a third sub level, the success interstitial.
    void GiveUpReward();

    int SuccessLevelToStartShow() const { return _successLevelToStartShow; }

private:
    int _successLevelToStartShow = 1;
    std::function<void()> _closeWindowToNextLv;
};
