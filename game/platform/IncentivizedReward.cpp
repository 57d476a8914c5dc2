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
    const std::string placement(ToString(type));
    auto callback = [placement, grant = std::move(grant), stillWanted = std::move(stillWanted)](const std::string& name) {
        if (name != placement) return;
        if (stillWanted && !stillWanted()) return;
        // One frame later, and only if it still fits then.
        auto apply = std::make_shared<std::function<void()>>([grant, stillWanted] {
            if (stillWanted && !stillWanted()) {
                if (engine::Engine* e = engine::Engine::Current())
                    e->GetLog().Warning("IncentivizedReward: the reward no longer fits; not granted");
                return;
            }
            if (grant) grant();
        });
        Scheduler::Instance().AddFrame(1, false,
                                       OnScheduler::Make(apply.get(), 0, [apply] { (*apply)(); }));
    };
    return ads->ShowIncentivizedAd(std::move(callback), type, needTip);
}
