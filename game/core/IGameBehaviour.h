#pragma once
// The game-lifecycle notifications a GameBehaviour receives.

class IGameBehaviour {
public:
    virtual ~IGameBehaviour() = default;
    virtual void NotifyLoadGame() = 0;
    virtual void NotifyLoadGameEnd() = 0;
    virtual void NotifyGameStart() = 0;
    virtual void NotifyGameOver() = 0;
};
