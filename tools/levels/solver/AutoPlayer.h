#pragma once
// AutoPlayer: the solver plays the running game (`slingfall --autoplay`). Before each frame it
// looks at the game as a player would: it taps the field to start, follows a tutorial step by
// pressing what the step leaves uncovered, and whenever the ball is ready it performs the next
// shot of the current level's plan through the same drag the script's `shoot` uses. A level's
// plan is its stored solution when one wins, else what the solver finds in a side engine.
// After a won diamond level it presses "continue" on the win screen, after a lost level
// "continue" on the game-over screen, and plays on level after level. The reward windows it
// answers as a player who likes free things: it takes each offer's video once (the lucky box,
// the surprise skin, the challenge, the skin shop's video item) and declines when the video
// did not pay, and it closes the award popup. On the chest screen it opens chests while keys
// last, watches the key video when one is offered, and closes the screen when its close
// button shows.
//
// The side engine starts each level from the game's own state at that level's start (its
// random and its stored values, see LevelStart), so what the side engine plays is what the
// game plays: a stored solution is taken only when it wins from there, else the side engine
// searches from there.

#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"
#include "game/core/LevelManager.h"
#include "game/ui/UIManager.h"
#include "tools/levels/solver/LevelSolver.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
class UIManager;

namespace solver {

class AutoPlayer {
public:
    // `options` are those of the side engines (the game's assets, overlay and seed).
    AutoPlayer(engine::Engine& game, SolverOptions options);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    void BeforeFrame();

    // Shots taken so far, over every level.
    int ShotsTaken() const { return _shots; }

private:
    void StartPlan(const std::string& levelName);
    // Keeps the game's state at the start of every level (see LevelStart).
    void WatchLevelStarts(LevelManager& lm);
    LevelStart CaptureNow() const;
    void TapWidget(engine::SceneObject* widget);
    // A reward window or the award popup is up: answers it (after the usual wait) and says true.
    bool AnswerRewardScreens(UIManager& ui);
    // The chest screen, while it is open: see BeforeFrame.
    void AnswerChestScreen(UIManager& ui);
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
    int _guideWait = 0;   // frames before a tutorial step is followed
    int _rewardWait = 0;  // frames before a reward window is answered
    std::map<std::string, int> _videosAsked;  // per reward window open now: its videos asked for
    int _chestWait = 0;   // frames before the next tap on the chest screen
    bool _chestVideoAsked = false;  // a key video was asked for and has not given keys yet
    engine::ObjectRef<LevelManager> _watched;
    engine::EventHandle _startHandle{};
    std::optional<LevelStart> _frameStart;            // the state as the current frame began
    std::optional<LevelStart> _levelStart;            // the state as the current level's play began
    engine::ObjectRef<engine::SceneObject> _startRoot;  // the level object _levelStart belongs to
};

}  // namespace solver
