#pragma once
// LevelManager: the life of the level being played — the mode, the level object in the scene,
// the level state, the balls, the registry of targets and the hit count, success and failure,
// and the moves to the next, skipped, restarted or revived level. It raises the level events
// the HUD, the economy, advertising and level content listen to.
//
// A level that cannot be played (no resource, a resource that does not build, no
// "OriginalPosition" child, no LevelDataMono) never leaves the player stuck: the error line
// names the level and what is missing, the broken object is removed, and the flow moves on to
// the next level of the mode, placed where the broken one would have stood. At most one full
// round of the mode's levels is tried before giving up with the state left as it was, so a
// wholly broken level set cannot loop for ever. A headless run (tests, bots, screenshots) that
// meets a level that cannot be played ends after that frame with exit code 1.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/Routine.h"
#include "game/core/ELevelMode.h"
#include "game/core/ELevelState.h"
#include "game/core/LevelID.h"
#include "game/core/MonoSingleton.h"
#include "game/core/Scheduler.h"

#include <memory>
#include <vector>

class ControlPlayer;
class ILevelIDHandler;
class LevelDataMono;
class LevelIDHandler_Challenge;
class LevelIDHandler_Normal;
class LevelTarget;

class LevelManager : public MonoSingleton<LevelManager> {
public:
    explicit LevelManager(engine::SceneObject& owner);
    ~LevelManager() override;

    static constexpr float SceneLimitY = 10.0f;         // |y| beyond which the ball is out of the scene
    static constexpr float fCompleteDelayTimer = 2.5f;  // from a normal level's success to the move on
    static constexpr float DestroyDelay = 3.0f;         // a replaced sub level stays visible this long

    // Test override: every level load first forces the current handler to ForceLevelID.
    bool UseThisLvID = false;
    LevelID ForceLevelID;

    // Targets registered for the current level, in registration order.
    std::vector<engine::ObjectRef<LevelTarget>> LevelTargets;

    engine::Event<> OnNewBall;
    engine::Event<ELevelState> OnLevelStateChange;
    engine::Event<LevelID> OnLevelCompleted;
    engine::Event<LevelID> OnNorLvSuccess;
    engine::Event<LevelID> OnLevelFailed;
    engine::Event<int> OnTargetBeenHit;

    ELevelMode LevelMode = ELevelMode::Normal;
    ILevelIDHandler* CurLvIDHandler = nullptr;
    LevelIDHandler_Normal* LevelIDHandler_Nor() const { return _nor.get(); }
    LevelIDHandler_Challenge* LevelIDHandler_Cha() const { return _cha.get(); }

    // Start-up: the two level-id handlers, the level loader, state None.
    void Initialize();
    bool IsInitialized() const { return _nor != nullptr; }

    ELevelState LevelState() const { return _levelState; }
    void SetLevelState(ELevelState state);  // raises OnLevelStateChange, also for the same value

    void SetLevelMode(ELevelMode mode);
    void LoadLevel(bool immediately);
    void StartLevel(float timer);
    void StartNextBall();
    bool ResetToNextBall();
    void Revive();
    void ToNextLevel(bool immediately);
    void SkipLevel();
    void RestartLevel();
    void DestroyLevelRoot(bool immediately);
    void DestroyCurLvRoot() { DestroyLevelRoot(true); }

    void RegisterTarget(LevelTarget* target);
    void UnregisterTarget(LevelTarget* target);
    void TargetBeenHit(LevelTarget* target);
    void ShootIntoGate();
    void LevelComplete();
    void AddLevelDiamond(int num) { _lvStartDiamond += num; }

    LevelID CurLevel() const;
    LevelID CurLvSourceID() const;
    engine::SceneObject* LevelRoot() const { return _levelRoot.Get(); }
    LevelDataMono* LevelRootControl() const;
    int CurTargetCount() const { return static_cast<int>(LevelTargets.size()); }
    int HitTargetCount() const { return _hitTargetCount; }
    // Level diamonds picked up since the level started.
    int LevelStartDiamond() const { return _lvStartDiamond; }
    engine::Vector3 CurLvRootPos() const { return _curLvRootPos; }
    // Game time (seconds) at which the current level's play began; 0 before any.
    double PlayBeganAt() const { return _playBeganAt; }

    void Awake() override;
    void Update() override;

private:
    void LevelFailed();
    void LevelSucceed();
    void BeginPlay();
    void ApplyLevelLook();
    // Engine-timed waits on this component, then `then`.
    engine::Routine AfterSeconds(float seconds, void (LevelManager::*then)());
    engine::Routine NextFrame(void (LevelManager::*then)());
    void CompleteDelayDone();
    // The seam where the reward windows join the end of a won level: answers whether one of
    // them opened (and so takes over the move on).
    bool OfferRewardWindows();
    void ChallengeCompleteTimer();
    void DiamondLevelWinTimer();
    // The level object in the scene cannot be played: log, remove it, move on (see the class
    // comment). Answers false when nothing playable was found.
    bool RecoverFromBrokenLevel(const std::string& what, bool immediately);
    bool IsHittingAny() const;
    void RegisterTraceFields();
    ControlPlayer* Player();

    std::unique_ptr<LevelIDHandler_Normal> _nor;
    std::unique_ptr<LevelIDHandler_Challenge> _cha;
    ELevelState _levelState = ELevelState::None;
    engine::ObjectRef<ControlPlayer> _player;
    engine::ObjectRef<engine::SceneObject> _levelRoot;
    engine::ObjectRef<LevelDataMono> _levelRootControl;
    engine::Vector3 _curLvRootPos{0};
    std::vector<engine::ObjectRef<LevelTarget>> _hitTargetList;
    int _hitTargetCount = 0;
    int _lvStartDiamond = 0;
    double _playBeganAt = 0;
    bool _levelPlayable = false;   // the current root passed the checks of LoadLevel
    int _brokenLevelsInARow = 0;   // consecutive unplayable levels met while recovering
};
