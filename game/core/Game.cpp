/*
 * Passes the screens' requests on to the level manager, opens or closes the matching UI, and keeps
 * the list of lifecycle listeners. Calls that need the manager fetch it through Levels() and leave
 * the level alone when there is none. Listener changes made during a walk wait in two queues,
 * which DelayedRegister empties once the walk has ended.
 */
#include "game/core/Game.h"

#include "game/ball/FightCamera.h"
#include "game/core/LevelIDHandler_Normal.h"
#include "game/core/LevelManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>

void Game::Awake() {
    // Own creation step: registered by the first Instance(); takes the level manager.
    _levelManager = LevelManager::Instance();
}

LevelManager* Game::Levels() {
    // Looks the manager up again when the cached reference is empty, so a call also works before
    // Awake has filled it.
    if (!_levelManager) _levelManager = LevelManager::Instance();
    return _levelManager.Get();
}

namespace {
void OpenUI(std::string_view name) {
    if (UIManager* ui = UIManager::Instance()) ui->Open(name);
}
void CloseUI(std::string_view name) {
    if (UIManager* ui = UIManager::Instance()) ui->Close(name);
}
}  // namespace

bool Game::IsPlaying() const {
    // Reads the cached reference directly, as a const method cannot call Levels(); no manager
    // counts as not playing.
    const LevelManager* lm = _levelManager.Get();
    return lm && lm->LevelState() == ELevelState::Playing;
}

void Game::FirstLoadGame() {
    if (LevelManager* lm = Levels()) lm->SetLevelMode(ELevelMode::Normal);
}

void Game::StartGame() {
    if (FightCamera* camera = FightCamera::Instance()) camera->MoveToNearPos();
    OpenUI("GameUI");
    CloseUI("GameOverUI");
    if (LevelManager* lm = Levels()) lm->StartLevel(-2);
}

void Game::Revive() {
    OpenUI("GameUI");
    CloseUI("GameOverUI");
    if (LevelManager* lm = Levels()) lm->Revive();
}

void Game::WinStage(int rewardDiamond) {
    // Set before the screen opens, so the screen can already read this win's amount.
    StageDiamond = rewardDiamond;
    OpenUI("GameWinUI");
}

void Game::NextLevel() {
    if (LevelManager* lm = Levels()) lm->ToNextLevel(false);
}

void Game::GameOver() { OpenUI("GameOverUI"); }

void Game::SkipLevel() {
    if (LevelManager* lm = Levels()) lm->SkipLevel();
}

void Game::Restart() {
    if (LevelManager* lm = Levels()) lm->RestartLevel();
}

void Game::SwitchLevelModeAndStart(ELevelMode mode) {
    LevelManager* lm = Levels();
    if (!lm) return;
    lm->DestroyLevelRoot(true);
    lm->SetLevelMode(mode);
    lm->StartLevel(0);
}

void Game::NorToCha() { SwitchLevelModeAndStart(ELevelMode::Challenge); }

void Game::ChaToNor() {
    LevelManager* lm = Levels();
    if (!lm) return;
    // Advanced before the switch, so the normal mode starts from the level after the one it was
    // left on.
    if (LevelIDHandler_Normal* nor = lm->LevelIDHandler_Nor()) nor->AddLvID();
    SwitchLevelModeAndStart(ELevelMode::Normal);
}

void Game::Register(IGameBehaviour* gameBehaviour) {
    // Appending during a walk could reallocate the vector and invalidate the loop's iterators.
    if (_loopingThroughGameBehaviours)
        _gamebehavioursToRegister.push_back(gameBehaviour);
    else
        _gameBehaviours.push_back(gameBehaviour);
}

namespace {
void RemoveFirst(std::vector<IGameBehaviour*>& list, IGameBehaviour* b) {
    // Removes one entry at most: a listener registered twice needs two Unregister calls, and an
    // unknown one is ignored.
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
    // Additions go in before removals, so a listener that registers and unregisters within one
    // walk ends up out of the list.
    _gameBehaviours.insert(_gameBehaviours.end(), _gamebehavioursToRegister.begin(), _gamebehavioursToRegister.end());
    _gamebehavioursToRegister.clear();
    for (IGameBehaviour* b : _gamebehavioursToUnregister) RemoveFirst(_gameBehaviours, b);
    _gamebehavioursToUnregister.clear();
}
