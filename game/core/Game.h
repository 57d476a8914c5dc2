#pragma once
// Game: the game controller. A thin façade over the level manager that the screens call
// (start, revive, win, lose, skip, restart, mode switches — added with the level flow), plus
// the registry of game-lifecycle listeners.

#include "engine/scene/ObjectRef.h"
#include "game/core/ELevelMode.h"
#include "game/core/IGameBehaviour.h"
#include "game/core/MonoSingleton.h"

#include <vector>

class LevelManager;

class Game : public MonoSingleton<Game> {
public:
    using MonoSingleton<Game>::MonoSingleton;

    // Diamonds collected in the level just won through WinStage; read by the result screen.
    int StageDiamond = 0;

    // What the screens call.
    bool IsPlaying() const;
    // Start-up only: the current normal level, loaded at the origin and not started.
    void FirstLoadGame();
    // The menu's start: the camera to its play position, the HUD, play at once.
    void StartGame();
    void Revive();
    void WinStage(int rewardDiamond);
    void NextLevel();
    void GameOver();
    void SkipLevel();
    void Restart();
    void SwitchLevelModeAndStart(ELevelMode mode);
    void NorToCha();
    // Back from a challenge: the normal level moves on by one sub level first.
    void ChaToNor();

    // Registry of game-lifecycle listeners. While the registry is being walked, changes are
    // deferred to DelayedRegister(). Duplicates are allowed.
    void Register(IGameBehaviour* gameBehaviour);
    void Unregister(IGameBehaviour* gameBehaviour);
    void DelayedRegister();
    const std::vector<IGameBehaviour*>& GameBehaviours() const { return _gameBehaviours; }
    // Walks the registry with changes deferred until the walk ends.
    template <typename F>
    void ForEachGameBehaviour(F&& f) {
        _loopingThroughGameBehaviours = true;
        for (IGameBehaviour* b : _gameBehaviours) f(*b);
        _loopingThroughGameBehaviours = false;
        DelayedRegister();
    }

    // Game has a creation step of its own: it is registered by its first Instance() access.
    void Awake() override;

private:
    LevelManager* Levels();

    engine::ObjectRef<LevelManager> _levelManager;
    std::vector<IGameBehaviour*> _gameBehaviours;
    bool _loopingThroughGameBehaviours = false;
    std::vector<IGameBehaviour*> _gamebehavioursToRegister;
    std::vector<IGameBehaviour*> _gamebehavioursToUnregister;
};
