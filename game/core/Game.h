#pragma once
// Game: the game controller. A thin façade over the level manager that the screens call
// (start, revive, win, lose, skip, restart, mode switches — added with the level flow), plus
// the registry of game-lifecycle listeners.

#include "game/core/IGameBehaviour.h"
#include "game/core/MonoSingleton.h"

#include <vector>

class Game : public MonoSingleton<Game> {
public:
    using MonoSingleton<Game>::MonoSingleton;

    // Diamonds collected in the level just won through WinStage; read by the result screen.
    int StageDiamond = 0;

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
    std::vector<IGameBehaviour*> _gameBehaviours;
    bool _loopingThroughGameBehaviours = false;
    std::vector<IGameBehaviour*> _gamebehavioursToRegister;
    std::vector<IGameBehaviour*> _gamebehavioursToUnregister;
};
