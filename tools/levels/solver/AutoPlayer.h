#pragma once
// AutoPlayer: the solver plays the running game (`slingfall --autoplay`). Before each frame it
// looks at the game as a player would: it taps the field to start, and whenever the ball is
// ready it performs the next shot of the current level's plan through the same drag the
// script's `shoot` uses. A level's plan is its stored solution when one wins, else what the
// solver finds in a side engine. After a won diamond level it presses "continue" on the win
// screen, after a lost level "continue" on the game-over screen, and plays on level after level.

#include "engine/input/Input.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"
#include "tools/levels/solver/LevelSolver.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace solver {

class AutoPlayer {
public:
    // `options` are those of the side engines (the game's assets, overlay and seed).
    AutoPlayer(engine::Engine& game, SolverOptions options);

    void BeforeFrame();

    // Shots taken so far, over every level.
    int ShotsTaken() const { return _shots; }

private:
    void StartPlan(const std::string& levelName);
    void TapWidget(engine::SceneObject* widget);
    void Say(const std::string& line);

    engine::Engine& _game;
    LevelSolver _solver;
    std::deque<std::function<engine::PointerEvent()>> _pending;  // one per frame
    engine::ObjectRef<engine::SceneObject> _planRoot;             // the level object the plan is for
    std::vector<Shot> _plan;
    std::size_t _next = 0;
    std::map<std::string, std::vector<Shot>> _known;  // plans found or read, by level name
    int _shots = 0;
    int _waitFrames = 0;  // frames before the next screen button may be pressed
};

}  // namespace solver
