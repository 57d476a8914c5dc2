#pragma once
// IncentivizedReward: how a reward button asks for a rewarded video. The request goes through
// AdController; when the video has been watched, the callback checks that the placement is its
// own and applies the reward one frame later through the shared scheduler. `stillWanted`, asked
// again at that moment, lets a requester refuse a reward that no longer fits (its screen was
// closed, the level it was asked for is over): a late or stray success then grants nothing.

#include "game/platform/AwardAdType.h"

#include <functional>

class IncentivizedReward {
public:
    IncentivizedReward() = delete;

    // Answers AdController::ShowIncentivizedAd's answer (false: no video ready).
    static bool Request(AwardAdType type, bool needTip, std::function<void()> grant,
                        std::function<bool()> stillWanted = {});
};
