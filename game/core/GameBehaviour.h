#pragma once
// GameBehaviour: an optional scene-component base with game-lifecycle hooks. It registers with
// the Game when created (if a Game exists) and unregisters when destroyed. Nothing in the game
// sends these notifications yet; the base keeps its bookkeeping so a component can rely on it.

#include "engine/scene/Component.h"
#include "game/core/IGameBehaviour.h"

class Game;

class GameBehaviour : public engine::Component, public IGameBehaviour {
public:
    using engine::Component::Component;

    bool Started() const { return started; }
    bool Awaken() const { return awaken; }
    // The Game instance, or null when there is none (never creates one).
    Game* GetGame() const;

    void NotifyLoadGame() override;
    void NotifyLoadGameEnd() override;
    void NotifyGameStart() override;
    void NotifyGameOver() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    // Hooks for derived components; all empty here.
    virtual void OnLoadGame(bool /*firstLoad*/) {}
    virtual void OnLoadGameEnd() {}
    virtual void OnGameStart() {}
    virtual void OnGameOver() {}
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnDestroyed() {}

    bool awaken = false;
    bool started = false;
    bool levelLoadedWhenInactive = false;
    bool gameStartedBeforeLoad = false;
    bool firstLevelLoad = true;
    bool haveBehaviourKnownAGameLoadAtLeastOnce = false;
    bool gameLoaded = false;
    bool gameStarted = false;
};
