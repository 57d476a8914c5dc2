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
#include "tests/support/GameScene.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ad_testing {

using nlohmann::json;

inline std::string EasyLevel(int fir, int sec, bool withTarget) {
    json level = {
        {"name", "Level_" + std::to_string(fir) + "_" + std::to_string(sec)},
        {"components", {{{"type", "LevelDataMono"}, {"ID", {fir, sec}}, {"levelDifficulty", 1}}}},
        {"children",
         {{{"name", "Floor"},
           {"tag", "LevelFloor"},
           {"layer", "StaticProp"},
           {"position", {0, -0.5, 0}},
           {"scale", {13, 1, 26}},
           {"components",
            {{{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.4}},
             {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {0.82, 0.89, 0.97, 1}}}}}},
          {{"name", "OriginalPosition"}, {"position", {0, 0.5, -9}}}}}};
    if (withTarget)
        level["children"].push_back(
            {{"name", "Target"},
             {"tag", "LevelTarget"},
             {"layer", "LevelTarget"},
             {"position", {0, 0.5, -4}},
             {"scale", {2, 1, 1}},
             {"components",
              {{{"type", "Rigidbody"}, {"Mass", 1}},
               {{"type", "BoxCollider"}, {"Size", {1, 1, 1}}, {"Friction", 0.5}},
               {{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Color", {1.0, 0.42, 0.38, 1}}},
               {{"type", "LevelTarget"}, {"DeathColor", {0.35, 0.35, 0.4, 1}}}}}});
    return level.dump();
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
