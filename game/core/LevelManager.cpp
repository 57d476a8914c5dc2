#include "game/core/LevelManager.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tasks/Routine.h"
#include "engine/tasks/Tasks.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/FightCamera.h"
#include "game/core/Const.h"
#include "game/core/Game.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelIDHandler_Challenge.h"
#include "game/core/LevelIDHandler_Normal.h"
#include "game/core/LevelPreLoadHandler.h"
#include "game/economy/GuideManager.h"
#include "game/economy/KeyManager.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/economy/RewardWindowManager.h"
#include "game/effects/FogCam.h"
#include "game/effects/GradientByMat.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/AdController.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/TraceFields.h"
#include "game/ui/GameUI.h"
#include "game/ui/RateManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

template <typename T>
bool Contains(const std::vector<engine::ObjectRef<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.Get() == item; });
}

template <typename T>
void Remove(std::vector<engine::ObjectRef<T>>& list, const T* item) {
    if (auto it = std::find_if(list.begin(), list.end(), [item](const auto& r) { return r.Get() == item; });
        it != list.end())
        list.erase(it);
}

}  // namespace

LevelManager::LevelManager(engine::SceneObject& owner) : MonoSingleton<LevelManager>(owner) {}
LevelManager::~LevelManager() = default;

void LevelManager::Awake() { MonoSingleton<LevelManager>::Awake(); }

void LevelManager::Initialize() {
    engine::Engine& e = GetEngine();
    _player = ControlPlayer::Instance();
    _nor = std::make_unique<LevelIDHandler_Normal>(e);
    _nor->Initialize();
    _cha = std::make_unique<LevelIDHandler_Challenge>(e);
    _cha->Initialize();
    CurLvIDHandler = _nor.get();
    LevelPreLoadHandler::Instance();
    RegisterTraceFields();
    SetLevelState(ELevelState::None);
}

void LevelManager::RegisterTraceFields() {
    TraceFields& trace = TraceFields::Instance();
    engine::ObjectRef<LevelManager> self(this);
    auto field = [&](const char* name, std::function<nlohmann::json(const LevelManager&)> read) {
        trace.Register(name, [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(); });
    };
    field("mode", [](const LevelManager& m) { return ToString(m.LevelMode); });
    field("state", [](const LevelManager& m) { return ToString(m.LevelState()); });
    field("level", [](const LevelManager& m) { return m.CurLevel().ToString(); });
    field("source", [](const LevelManager& m) { return m.CurLvSourceID().ToString(); });
    field("targets", [](const LevelManager& m) { return m.CurTargetCount(); });
    field("hit", [](const LevelManager& m) { return m.HitTargetCount(); });
}

ControlPlayer* LevelManager::Player() {
    if (!_player) _player = ControlPlayer::Instance();
    return _player.Get();
}

void LevelManager::SetLevelState(ELevelState state) {
    _levelState = state;
    OnLevelStateChange.Invoke(state);
}

LevelID LevelManager::CurLevel() const { return CurLvIDHandler ? CurLvIDHandler->CurLevelID() : LevelID{}; }
LevelID LevelManager::CurLvSourceID() const { return CurLvIDHandler ? CurLvIDHandler->CurLvSourceID() : LevelID{}; }

LevelDataMono* LevelManager::LevelRootControl() const { return _levelRootControl.Get(); }

// --- mode and loading ----------------------------------------------------------------------

void LevelManager::SetLevelMode(ELevelMode mode) {
    if (!IsInitialized()) Initialize();
    LevelMode = mode;
    CurLvIDHandler = mode == ELevelMode::Challenge ? static_cast<ILevelIDHandler*>(_cha.get()) : _nor.get();
    if (LevelPreLoadHandler* loader = LevelPreLoadHandler::Instance()) loader->SetLevelIDHandler(CurLvIDHandler);
    LoadLevel(true);
}

void LevelManager::LoadLevel(bool immediately) {
    if (!CurLvIDHandler) return;
    // 1. Per-level data.
    LevelTargets.clear();
    _hitTargetList.clear();
    _hitTargetCount = 0;
    _levelPlayable = false;
    if (GradientByMat::HasInstance()) GradientByMat::Instance()->RecycleMats();
    // 2. Test override.
    if (UseThisLvID) CurLvIDHandler->SetCurLevelID(ForceLevelID);
    // 3. A fresh instance of the source level.
    LevelPreLoadHandler* loader = LevelPreLoadHandler::Instance();
    engine::SceneObject* root = loader ? loader->GetLvObjImmediately() : nullptr;
    _levelRoot = root;
    _levelRootControl = nullptr;
    const engine::Vector3 previousPos = _curLvRootPos;
    // A level that cannot be played is replaced by the next one, placed as this one would
    // have been (a following sub level further along the row, not over the one in view).
    auto broken = [&](const char* what) {
        _curLvRootPos = previousPos;
        RecoverFromBrokenLevel(what, immediately);
    };
    if (!root) {
        broken("the level resource could not be made");  // the loader has said why
        return;
    }
    // 4. Placement: one step further along the row of sub levels, or, for a level shown at
    //    once, where its row puts it (sub level S at S - 1 steps from the origin). So a level
    //    stands in the same place however it is reached (in a row, after a skip or a mode
    //    switch), and plays the same: its bodies meet at the same floating-point positions.
    const int step = LevelMode == ELevelMode::Normal ? std::max(CurLevel().SecID - 1, 0) : 0;
    const engine::Vector3 pos = immediately ? engine::Vector3{0, 0, Const::LevelObjDistance * static_cast<float>(step)}
                                            : _curLvRootPos + engine::Vector3{0, 0, Const::LevelObjDistance};
    root->GetTransform().SetPosition(pos);
    _curLvRootPos = pos;
    // 5. The content component.
    _levelRootControl = root->GetComponent<LevelDataMono>();
    if (!_levelRootControl) {
        broken("the level has no LevelDataMono on its root");
        return;
    }
    // 6. The ball's start.
    engine::SceneObject* start = root->Find("OriginalPosition");
    if (!start) {
        broken("the level has no child named \"OriginalPosition\"");
        return;
    }
    if (ControlPlayer* player = Player()) player->SetOriginalPos(start->GetTransform().Position());
    // 7. The camera follows: a jump or a glide.
    if (FightCamera* camera = FightCamera::Instance()) camera->MoveForward(root, immediately);
    _levelPlayable = true;
    _brokenLevelsInARow = 0;
}

bool LevelManager::RecoverFromBrokenLevel(const std::string& what, bool immediately) {
    engine::Engine& e = GetEngine();
    const std::string level = CurLvIDHandler->DescribeCurLevel();
    // A headless run (a test, a bot, a screenshot) asked for this level: playing another one
    // instead would pass off a broken level set as a good one. The run ends after this frame with
    // exit code 1; play still moves on below, so the frame ends in a whole state.
    const bool headless = e.Options().headless;
    if (headless) {
        // Said once: the levels tried after it in this frame end the same run.
        if (!e.QuitRequested() || e.ExitCode() == 0)
            e.GetLog().Error("{} cannot be played: {}; the headless run ends with exit code 1", level, what);
        e.RequestQuit(1);
    }
    if (engine::SceneObject* root = _levelRoot.Get()) e.GetScene().Destroy(root);
    _levelRoot = nullptr;
    _levelRootControl = nullptr;
    // One round of the mode's levels at most: a level set where nothing can be played ends
    // here instead of looping.
    const int round = LevelMode == ELevelMode::Normal ? std::max(1, _nor->ConfigMax()) * Const::SmallLvCountPerLv
                                                      : std::max(1, _cha->MaxLvID() - _cha->MinLvID());
    if (++_brokenLevelsInARow > round) {
        if (!headless)
            e.GetLog().Error("{} cannot be played: {}; no playable level found after {} tries, play stops here", level,
                             what, _brokenLevelsInARow - 1);
        _brokenLevelsInARow = 0;
        return false;
    }
    const ELevelMode previousMode = LevelMode;
    if (LevelMode == ELevelMode::Challenge) {
        // Out of a broken challenge the way the player would leave one: back to normal mode,
        // one sub level further on, and this challenge is not offered again.
        if (!headless) e.GetLog().Error("{} cannot be played: {}; back to normal mode", level, what);
        _cha->AddLvID();
        _nor->AddLvID();
        LevelMode = ELevelMode::Normal;
        CurLvIDHandler = _nor.get();
        if (LevelPreLoadHandler* loader = LevelPreLoadHandler::Instance()) loader->SetLevelIDHandler(CurLvIDHandler);
    } else {
        if (!headless) e.GetLog().Error("{} cannot be played: {}; moving on to the next level", level, what);
        CurLvIDHandler->AddLvID();
    }
    // A challenge left for normal mode starts a new row at the origin.
    LoadLevel(immediately || LevelMode != previousMode);
    return _levelPlayable;
}

// --- play ----------------------------------------------------------------------------------

void LevelManager::StartLevel(float timer) {
    if (!CurLvIDHandler) return;
    if (!_levelPlayable) {
        GetEngine().GetLog().Error("{}: there is no playable level to start", CurLvIDHandler->DescribeCurLevel());
        return;
    }
    // 1. The tutorial hears of the start.
    if (GuideManager::HasInstance()) GuideManager::Instance()->StepTrigger(EGuideTrigger::LevelStart);
    // 2.
    GameAnalyticMgr::LevelStart(CurLvSourceID());
    // 3. Balls: one on a diamond level, else the level's count.
    ControlPlayer* player = Player();
    if (CurLvIDHandler->IsDiamondLevel()) {
        if (player) player->SetLife(1);
    } else {
        CurLvIDHandler->SetDefaultLife();
        GameUI::SetBallCount(CurLvIDHandler->DefaultLife());
        if (player) player->SetLife(CurLvIDHandler->DefaultLife());
    }
    // 4.
    _lvStartDiamond = 0;
    // 5. Now, on the next frame, or after `timer` seconds. Not cancelled by later transitions.
    if (timer < -1) {
        BeginPlay();
        return;
    }
    engine::Tasks& tasks = GetEngine().GetTasks();
    if (timer > 0)
        tasks.Start(*this, AfterSeconds(timer, &LevelManager::BeginPlay));
    else
        tasks.Start(*this, NextFrame(&LevelManager::BeginPlay));
}

// Two routines, one wait each (clang 14 cannot split a coroutine that awaits two kinds of wait
// in the branches of one if).
engine::Routine LevelManager::AfterSeconds(float seconds, void (LevelManager::*then)()) {
    co_await engine::WaitForSeconds{seconds};
    (this->*then)();
}

engine::Routine LevelManager::NextFrame(void (LevelManager::*then)()) {
    co_await engine::NextFrame{};
    (this->*then)();
}

void LevelManager::BeginPlay() {
    ApplyLevelLook();
    // A level's play starts on the same beat of fixed steps however it was reached (the menu's
    // tap, the glide to the next sub level, a restart), so it plays out the same.
    engine::Engine& e = GetEngine();
    e.GetClock().RealignFixedSteps();
    _playBeganAt = e.GetClock().TimePrecise();
    SetLevelState(ELevelState::Playing);
    StartNextBall();
}

// The world around the level takes the level's theme: the sky, the fog's colour, the sunlight.
void LevelManager::ApplyLevelLook() {
    const LevelDataMono* level = _levelRootControl.Get();
    if (!level) return;
    engine::Camera* camera = engine::Camera::Main(GetScene());
    if (camera && level->SkyColor) camera->backgroundColor = *level->SkyColor;
    if (FogCam* fog = camera ? camera->GetObject().GetComponent<FogCam>() : nullptr; fog && level->FogColor)
        fog->SetFogColor(*level->FogColor);
    if (engine::Light* light = engine::Light::Main(GetScene()); light && level->LightColor) light->color = *level->LightColor;
}

void LevelManager::StartNextBall() {
    ControlPlayer* player = Player();
    if (!player) return;
    const int life = player->Life();
    player->SetToOriginalPos();
    if (life <= 0) {
        LevelFailed();
        return;
    }
    player->ReActiveControl();
    player->SetLife(life - 1);
    OnNewBall.Invoke();
}

bool LevelManager::ResetToNextBall() {
    if (_levelState != ELevelState::Playing) return false;
    StartNextBall();
    return true;
}

bool LevelManager::IsHittingAny() const {
    return std::any_of(LevelTargets.begin(), LevelTargets.end(), [](const auto& t) { return t && t->IsHitting; });
}

void LevelManager::Update() {
    if (_levelState != ELevelState::Playing) return;
    if (IsHittingAny()) return;
    if (ControlPlayer* player = Player(); player && player->StopMove()) StartNextBall();
}

// --- targets -------------------------------------------------------------------------------

void LevelManager::RegisterTarget(LevelTarget* target) {
    if (!target) return;
    if (Contains(LevelTargets, target)) {
        GetEngine().GetLog().Warning("Register Same Target!");
        return;
    }
    LevelTargets.emplace_back(target);
}

void LevelManager::UnregisterTarget(LevelTarget* target) {
    Remove(_hitTargetList, target);
    Remove(LevelTargets, target);
}

void LevelManager::TargetBeenHit(LevelTarget* target) {
    if (_levelState != ELevelState::Playing || !target) return;
    if (Contains(_hitTargetList, target)) {
        GetEngine().GetLog().Warning("TargetBeenHit no such target");
        return;
    }
    _hitTargetList.emplace_back(target);
    ++_hitTargetCount;
    OnTargetBeenHit.Invoke(_hitTargetCount);
    const bool normalLevel = _levelRootControl && _levelRootControl->LevelType == ELevelType::Normal;
    if (normalLevel && _hitTargetList.size() >= LevelTargets.size() && _levelState == ELevelState::Playing)
        LevelSucceed();
}

void LevelManager::ShootIntoGate() {
    if (_levelState == ELevelState::Playing && _levelRootControl && _levelRootControl->LevelType == ELevelType::ShootGate)
        LevelSucceed();
}

void LevelManager::LevelComplete() {
    if (_levelState == ELevelState::Playing) LevelSucceed();
}

// --- the end of a level --------------------------------------------------------------------

void LevelManager::LevelFailed() {
    if (_levelState != ELevelState::Playing || !CurLvIDHandler) return;
    // A diamond level cannot be lost.
    if (CurLvIDHandler->IsDiamondLevel()) {
        LevelSucceed();
        return;
    }
    GameAnalyticMgr::LevelFail(CurLvSourceID());
    SetLevelState(ELevelState::Fail);
    if (Game* game = Game::Instance()) game->GameOver();
    OnLevelFailed.Invoke(CurLevel());
}

void LevelManager::LevelSucceed() {
    if (!CurLvIDHandler) return;
    SetLevelState(ELevelState::Succeed);
    const LevelID cur = CurLevel();
    if (cur.SecID == Const::SmallLvCountPerLv)
        if (LevelPreLoadHandler* loader = LevelPreLoadHandler::Instance()) loader->ClearCurLvObj(CurLvSourceID().FirID);
    OnLevelCompleted.Invoke(cur);
    if (LevelMode == ELevelMode::Challenge) {
        Scheduler::Instance().AddTimer(fCompleteDelayTimer, false,
                                       OnScheduler::Bind(this, &LevelManager::ChallengeCompleteTimer));
        return;
    }
    OnNorLvSuccess.Invoke(cur);
    RewardWindowManager::Instance().OnGameSuccess(cur);
    GameAnalyticMgr::TotalLevelFinish(cur);
    GameAnalyticMgr::LevelFinish(CurLvSourceID());
    if (CurLvIDHandler->IsDiamondLevel()) {
        Scheduler::Instance().AddTimer(fCompleteDelayTimer, false,
                                       OnScheduler::Bind(this, &LevelManager::DiamondLevelWinTimer));
        return;
    }
    GetEngine().GetTasks().Start(*this, AfterSeconds(fCompleteDelayTimer, &LevelManager::CompleteDelayDone));
}

void LevelManager::ChallengeCompleteTimer() {
    _cha->AddLvID();
    // The prize's award popup returns to normal play when it closes.
    RewardWindowManager::Instance().GetChallengeReward();
}

void LevelManager::DiamondLevelWinTimer() {
    if (Game* game = Game::Instance()) game->WinStage(_lvStartDiamond);
}

void LevelManager::CompleteDelayDone() {
    // 1. The rating prompt after the first sub level of every fifth big level; it holds
    // nothing up.
    if (RateManager* rate = RateManager::Instance(); rate && RateManager::IsRateLevel(CurLevel()) && rate->CanShow())
        rate->ShowRateUI();
    // 2.-3. The reward windows' close callback and their offers (lucky gift, key or level box,
    // skin shop); the first one that opens a window takes over the move on, and its close
    // callback runs ToNextLevel later.
    if (OfferRewardWindows()) return;
    // 4. No window: the success interstitial, then the next level at once.
    if (AdController* ads = AdController::Instance()) ads->ShowSuccessAD(CurLevel());
    ToNextLevel(false);
}

bool LevelManager::OfferRewardWindows() {
    RewardWindowManager& windows = RewardWindowManager::Instance();
    engine::ObjectRef<LevelManager> self(this);
    windows.SetCloseWindowCallback([self] {
        if (LevelManager* lm = self.Get()) lm->ToNextLevel(false);
    });
    if (LuckyGiftManager::Instance().ShowLuckyGift()) return true;
    if (KeyManager::Instance().ShowKeyBoxUI()) return true;
    if (windows.ShowSkinShopWindow(CurLevel())) return true;
    // Nothing showed: the caller moves on itself, and no later close runs this chain's step.
    windows.SetCloseWindowCallback(nullptr);
    return false;
}

// --- transitions ---------------------------------------------------------------------------

void LevelManager::ToNextLevel(bool /*immediately*/) {
    if (!CurLvIDHandler) return;
    const bool last = CurLevel().SecID == Const::SmallLvCountPerLv;
    DestroyLevelRoot(last);
    CurLvIDHandler->AddLvID();
    LoadLevel(last);
    StartLevel(last ? 0.0f : Const::CrossLvTimer);
}

void LevelManager::SkipLevel() {
    if (!CurLvIDHandler) return;
    SetLevelState(ELevelState::None);
    DestroyLevelRoot(true);
    CurLvIDHandler->AddLvID();
    LoadLevel(true);
    StartLevel(0);
}

void LevelManager::RestartLevel() {
    if (!CurLvIDHandler) return;
    DestroyLevelRoot(true);
    const LevelID cur = CurLevel();
    CurLvIDHandler->SetCurLevelID(LevelID{cur.FirID, 1});
    LoadLevel(true);
    StartLevel(0);
}

void LevelManager::Revive() {
    if (!CurLvIDHandler) return;
    if (ControlPlayer* player = Player()) player->SetLife(CurLvIDHandler->ReviveLife());
    SetLevelState(ELevelState::Playing);
    StartNextBall();
}

void LevelManager::DestroyLevelRoot(bool immediately) {
    if (LevelDataMono* content = _levelRootControl.Get()) {
        content->RecycleDiamonds();
        content->RecycleKey();
    }
    engine::SceneObject* root = _levelRoot.Get();
    if (!root) return;
    if (immediately)
        GetScene().Destroy(root);
    else
        GetScene().Destroy(root, DestroyDelay);
}
