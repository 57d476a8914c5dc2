#pragma once
// RateManager: when to offer the rating prompt ("RateUI"). Never again once the player gave
// five stars (stored under "RateManager__rateSucceed"), not again in this run once they
// confirmed fewer, and only when the host allows it ("showMarket"). The level manager asks
// after the first sub level of every fifth big level (4, 9, 14, ... counted from 0) is won.

#include "game/core/LevelID.h"
#include "game/core/MonoSingleton.h"

#include <string_view>

class RateManager : public MonoSingleton<RateManager> {
public:
    using MonoSingleton<RateManager>::MonoSingleton;

    static constexpr std::string_view key_rateSucceed = "RateManager__rateSucceed";

    // Reads the stored record (any value above 0 is a rating given).
    void Init() override;

    bool CanShow() const;
    void ShowRateUI();
    void RateSucceed();
    void RateOnce();

    // The level just won asks for the prompt: the first sub level of big levels 4, 9, 14, ...
    static bool IsRateLevel(const LevelID& id) { return id.FirID % 5 == 4 && id.SecID == 1; }

    bool RateSucceeded() const { return _rateSucceed; }
    bool OpenedThisLaunch() const { return _openedThisLaunch; }

private:
    bool _rateSucceed = false;
    bool _openedThisLaunch = false;
};
