#pragma once
// The real game scene with an ad host the test plays (see AdTestHost), on small levels that one
// straight shot wins: sub levels 0-1..0-5 and 1-1..1-3 each hold one target in front of the ball
// (0-5, a diamond level, holds none: it is won when its one ball comes to rest). Helpers move to
// a level, win it, lose it, and wait for the flow after a win.

#include "game/ball/ControlPlayer.h"
#include "game/core/Game.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/economy/ResetCountManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/AdTestHost.h"
#include "tests/game/level_objects/TargetLevel.h"
#include "tests/support/GameScene.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ad_testing {

using nlohmann::json;

// One target of 2 x 1 x 1 five units in front of the ball, or an empty field.
inline std::string EasyLevel(int fir, int sec, bool withTarget) {
    std::vector<json> nodes;
    if (withTarget) nodes.push_back(target_testing::Block("Target", 0, -4, json::object(), engine::Vector3(2, 1, 1)));
    return target_testing::Level(nodes, fir, sec);
}

class AdScenarioTest : public testing_support::GameSceneTest {
protected:
    // Boots the game on the small levels with `setUp` applied to the ad host first.
    template <typename F>
    void BootWith(F setUp) {
        for (int sec = 1; sec <= 5; ++sec)
            Overlay("Prefabs/Level/Level_0_" + std::to_string(sec) + ".json", EasyLevel(0, sec, sec != 5));
        for (int sec = 1; sec <= 3; ++sec)
            Overlay("Prefabs/Level/Level_1_" + std::to_string(sec) + ".json", EasyLevel(1, sec, true));
        auto h = std::make_unique<testing_support::AdTestHost>();
        host = h.get();
        setUp(*host);
        pendingHost = std::move(h);
        Boot();
    }
    void BootDefault() {
        BootWith([](testing_support::AdTestHost&) {});
    }

    // The menu's tap: play starts on the current level.
    void StartPlay() {
        TapField();
        ASSERT_EQ(Levels().LevelState(), ELevelState::Playing) << Lines();
    }
    // Leaves the level in view for `id` and starts it at once (as a skip would, without one).
    void JumpTo(LevelID id) {
        LevelManager& lm = Levels();
        lm.DestroyLevelRoot(true);
        lm.CurLvIDHandler->SetCurLevelID(id);
        lm.LoadLevel(true);
        lm.StartLevel(-2);
        RunFrames(2);
        ASSERT_EQ(lm.LevelState(), ELevelState::Playing) << Lines();
    }
    // One straight shot at the target; true when the level was won within 4 s.
    bool Win() {
        if (!Shoot(90, 3)) return false;
        return RunUntil([&] { return Levels().LevelState() == ELevelState::Succeed; }, 4);
    }
    // Gives up every ball in play (as the reset button does) until the level fails.
    void Lose() {
        for (int i = 0; i < 10 && Levels().LevelState() == ELevelState::Playing; ++i) {
            ResetCountManager::Instance().ResetBall();
            RunFrames(1);
        }
        ASSERT_EQ(Levels().LevelState(), ELevelState::Fail) << Lines();
    }
    // Waits for the move on after a won level: play again on the next one.
    bool NextLevelPlaying(double seconds = 5) {
        return RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, seconds);
    }
    bool IsOpen(const char* screen) { return UIManager::Instance()->IsOpening(screen); }

    testing_support::AdTestHost* host = nullptr;
};

}  // namespace ad_testing
