#pragma once
// LuckyGiftManager: counts normal wins (sub level 5 excepted) towards the lucky box, which
// comes at the tenth. At nine it is "almost" due and no key or level box is placed.
// Start-up calls Initialize() once, after the key manager.

#include "engine/core/Event.h"
#include "game/core/LevelID.h"
#include "game/core/Singleton.h"

#include <string_view>

class IRewardWindowData;

class LuckyGiftManager : public Singleton<LuckyGiftManager> {
public:
    static constexpr std::string_view key_ProgressCount = "key_LGMgrProgressCount";

    // Raised with the new progress whenever it is set.
    engine::Event<int> OnProgressChange;

    ~LuckyGiftManager();

    // Reads the stored progress and listens to the level manager's normal wins.
    void Initialize();

    int ProgressCount() const { return _progressCount; }
    // Stores the value and raises OnProgressChange.
    void SetProgressCount(int count);

    void OnNorLvSucceed(LevelID id);
    bool IsAlmostShow() const;
    // Whether the lucky box has something to give (it always has).
    bool HasReward() const;
    // Below ten wins: false. Otherwise starts counting again and shows the lucky-box window
    // (false only when its screen cannot be opened).
    bool ShowLuckyGift();
    void ClearProgress();
    void LoadProgressCount();
    void SaveProgressCount();

    // The lucky-box window data (the reward-window manager hands it over at start-up).
    void SetLuckyBoxWindow(IRewardWindowData* window) { _luckyBox = window; }

private:
    int _progressCount = 0;
    IRewardWindowData* _luckyBox = nullptr;
    engine::EventHandle _winHandle;
};
