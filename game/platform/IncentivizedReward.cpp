#include "game/platform/IncentivizedReward.h"

#include "engine/Engine.h"
#include "game/core/Scheduler.h"
#include "game/platform/AdController.h"

#include <memory>
#include <string>

bool IncentivizedReward::Request(AwardAdType type, bool needTip, std::function<void()> grant,
                                 std::function<bool()> stillWanted) {
    AdController* ads = AdController::Instance();
    if (!ads) return false;
    // Asked when the success arrives and again when the reward is applied a frame later.
    auto fits = [placement = std::string(ToString(type)), stillWanted = std::move(stillWanted)] {
        if (!stillWanted || stillWanted()) return true;
        if (engine::Engine* e = engine::Engine::Current())
            e->GetLog().Warning("IncentivizedReward: the {} reward no longer fits; not granted", placement);
        return false;
    };
    auto callback = [placement = std::string(ToString(type)), grant = std::move(grant), fits](const std::string& name) {
        if (name != placement || !fits()) return;
        // Each grant is a scheduler entry of its own, keyed by a token it owns.
        auto token = std::make_shared<int>(0);
        Scheduler::Instance().AddFrame(1, false, OnScheduler::Make(token.get(), 0, [token, grant, fits] {
                                           if (fits() && grant) grant();
                                       }));
    };
    return ads->ShowIncentivizedAd(std::move(callback), type, needTip);
}
