#include "game/core/Game.h"

#include <algorithm>

void Game::Awake() {
    // Own creation step: nothing to wire yet beyond the empty registry lists.
}

void Game::Register(IGameBehaviour* gameBehaviour) {
    if (_loopingThroughGameBehaviours)
        _gamebehavioursToRegister.push_back(gameBehaviour);
    else
        _gameBehaviours.push_back(gameBehaviour);
}

namespace {
void RemoveFirst(std::vector<IGameBehaviour*>& list, IGameBehaviour* b) {
    if (auto it = std::find(list.begin(), list.end(), b); it != list.end()) list.erase(it);
}
}  // namespace

void Game::Unregister(IGameBehaviour* gameBehaviour) {
    if (_loopingThroughGameBehaviours)
        _gamebehavioursToUnregister.push_back(gameBehaviour);
    else
        RemoveFirst(_gameBehaviours, gameBehaviour);
}

void Game::DelayedRegister() {
    if (_loopingThroughGameBehaviours) return;
    _gameBehaviours.insert(_gameBehaviours.end(), _gamebehavioursToRegister.begin(), _gamebehavioursToRegister.end());
    _gamebehavioursToRegister.clear();
    for (IGameBehaviour* b : _gamebehavioursToUnregister) RemoveFirst(_gameBehaviours, b);
    _gamebehavioursToUnregister.clear();
}
