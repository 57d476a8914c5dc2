/*
 * Turns game notifications into hooks for derived components and tracks what has been loaded and
 * started. Awake registers with the Game and OnDestroy unregisters. A load that reaches an
 * inactive component waits for OnEnable, and a start that comes before the load waits for that
 * load.
 */
#include "game/core/GameBehaviour.h"

#include "game/core/Game.h"

Game* GameBehaviour::GetGame() const {
    // Only an existing Game: a lifecycle listener must never bring one into being.
    engine::Engine& e = GetEngine();
    if (auto* c = e.GetSingletons().GetInstance(typeid(Game))) return static_cast<Game*>(c);
    return e.GetScene().FindObjectOfType<Game>();
}

void GameBehaviour::Awake() {
    awaken = true;
    if (Game* game = GetGame()) game->Register(this);
    OnCreate();
}

void GameBehaviour::Start() {
    started = true;
    OnStart();
}

void GameBehaviour::OnEnable() {
    // A load that arrived while inactive is delivered now.
    if (levelLoadedWhenInactive) {
        // Cleared first, because NotifyLoadGame sets it again if the component is still not
        // active.
        levelLoadedWhenInactive = false;
        NotifyLoadGame();
    }
}

void GameBehaviour::OnDestroy() {
    if (Game* game = GetGame()) game->Unregister(this);
    OnDestroyed();
}

void GameBehaviour::NotifyLoadGame() {
    haveBehaviourKnownAGameLoadAtLeastOnce = true;
    if (!IsActiveAndEnabled()) {
        levelLoadedWhenInactive = true;
        return;
    }
    gameLoaded = true;
    // True for the first delivered load; a postponed one returns above and does not use it up.
    const bool first = firstLevelLoad;
    firstLevelLoad = false;
    OnLoadGame(first);
    if (gameStartedBeforeLoad) {
        gameStartedBeforeLoad = false;
        NotifyGameStart();
    }
}

void GameBehaviour::NotifyGameStart() {
    if (!gameLoaded) {
        gameStartedBeforeLoad = true;  // delivered with the load
        return;
    }
    if (gameStarted) return;  // once per load
    gameStarted = true;
    OnGameStart();
}

void GameBehaviour::NotifyLoadGameEnd() {
    gameLoaded = false;
    OnLoadGameEnd();
}

void GameBehaviour::NotifyGameOver() {
    // Lets the next NotifyGameStart pass the check for a repeated start.
    gameStarted = false;
    OnGameOver();
}
