#pragma once
// SkillManager: the skill that turns one shot into a volley. Knocked-down targets charge the
// bar; a full bar is armed with the HUD's skill button (a rewarded video fills an empty one),
// and the next shot first launches a fan of clone balls, one every 0.1 s of game time, then
// the player's own ball with the shot's force. While the volley runs the player ball hangs
// kinematic at the launch point on the layer "InSkill", which the clones pass through. The
// manager owns the clones (a pool built from the template `ClonePlayerObj`); they go back to
// the pool when the next ball is served. Start-up calls Initialize() once, after the level
// manager and before the skins.
//
// The energy lives in memory only and carries over from level to level. A fresh installation
// starts every run with a full bar until the skill has been armed once ("key_FirstSetupGiveSkill").
//
// Where the rules left the player stuck or the data could break the game, it does this:
// - A ball served while a volley is still running (a skip or a revive granted mid-volley)
//   ends the volley: the clones still to come are not launched, and the player ball is put back
//   in play unlaunched, so a stale shot never flies in the next turn.
// - The player ball's turn is not timed while it hangs (ControlPlayer asks IsDoingSkill), so a
//   long volley never ends the turn of a ball that has not left yet.
// - A clone killed early (it fell out of the scene) leaves the clone list at once, so serving
//   the next ball cannot put it into the pool a second time.
// - Table values that make no sense (FullEnergyCount below 1, CollectEnergySpeed below 0,
//   SkillSpawnBallCount below 1 or above kMaxVolleyBalls) are each reported with an error line
//   and replaced by the nearest value that does. A stored "key_FirstSetupGiveSkill" other than
//   0 or 1 counts as used (nothing is granted twice), with one warning, and is left as it is.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Tasks.h"
#include "game/core/MonoSingleton.h"
#include "game/level_objects/GameObjPool.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ControlPlayer;
class LevelManager;

class SkillManager : public MonoSingleton<SkillManager> {
public:
    using MonoSingleton<SkillManager>::MonoSingleton;
    ~SkillManager() override;

    static constexpr std::string_view key_FirstSetupGiveSkill = "key_FirstSetupGiveSkill";
    static constexpr float kCloneInterval = 0.1f;  // game seconds from one ball of a volley to the next
    static constexpr float kSpread = 10.0f;        // force units either side, on x and on z
    static constexpr int kMaxVolleyBalls = 50;     // balls of one volley at most, the player's included

    // The clone ball template: a prefab path ("Prefabs/ClonePlayer"), set in the scene.
    std::string ClonePlayerObj;

    // Raised whenever the energy is changed by an operation below (not by Initialize).
    engine::Event<> OnEnergyChange;
    // Raised when the skill is armed.
    engine::Event<> OnActiveSkill;

    // Start-up: the player ball, the clone pool, the energy rules from the game parameters,
    // the free first bar, and the level and ball events this manager hears.
    void Initialize();
    // The energy rules (Initialize takes them from Config/GameParams): the bar's size, the
    // energy per newly hit target and the balls of one volley, the player's included. Values
    // out of range are reported and replaced (see the class comment).
    void ApplyParams(int fullEnergyCount, int collectEnergySpeed, int skillSpawnBallCount);
    // The free first bar: full while "key_FirstSetupGiveSkill" is still owed; no event.
    void FirstSetupGiveSkill();

    int CurEnergy() const { return _curEnergy; }
    int MaxEnergy() const { return _maxEnergy; }
    int CollectSpeed() const { return _collectSpeed; }
    int VolleyBalls() const { return _volleyBalls; }
    bool IsEnergyFull() const { return _curEnergy >= _maxEnergy; }
    bool IsDoingSkill() const { return _isDoingSkill; }
    bool IsArmed() const { return _activeSkill; }
    bool BallIsOut() const { return _ballIsOut; }
    bool HasFirstFreeSkill() const { return _hasFirstFreeSkill; }
    // Energy after one newly hit target: charged by `speed`, never past `max`.
    static int EnergyAfterHit(int cur, int speed, int max);

    void ClearProgress();
    void GiveFullEnergy();
    void OnTargetBeenHit(int count);
    void OnAddForce();
    void OnNewBall();

    // Arms the skill for the next shot; refused silently unless a level is being played, the
    // ball has not been shot, no volley runs, the skill is not armed yet and the bar is full.
    void ActiveSkill();
    bool DoSkillThisTime() const { return _activeSkill && !_isDoingSkill; }
    // Launches the volley for a shot of `force` (N·s), then runs `callback` (which launches the
    // player ball); ignored unless armed and no volley runs.
    void DoSkill(const engine::Vector3& force, std::function<void()> callback);
    // A clone back to the pool; anything else is logged and destroyed.
    void KillSkillObj(engine::SceneObject* obj);

    // Clones launched since the current ball was served and still out.
    const std::vector<engine::ObjectRef<engine::SceneObject>>& SkillObjs() const { return _skillObjs; }
    int ClonesInFlight() const;
    GameObjPool* ClonePool() const { return _objPool.get(); }

    void OnDestroy() override;

private:
    engine::Routine Volley(engine::Vector3 force, int clones);
    void DoSkill_1_step(const engine::Vector3& force);
    void DressClone(engine::SceneObject& clone);
    // The resource name (under Prefabs/Skin) of the ball skin the player wears, from the skin
    // manager.
    std::string CurrentBallSkinName() const;
    // Puts the player ball back on "Player", dynamic; runs the stored shot when `launch`.
    void EndVolley(bool launch);
    void SetCurEnergy(int value);
    void Unsubscribe();
    void RegisterTraceField();

    engine::ObjectRef<ControlPlayer> _controlPlayer;
    engine::ObjectRef<LevelManager> _levelManager;
    std::unique_ptr<GameObjPool> _objPool;
    std::function<void()> _doSkillCallback;
    std::vector<engine::ObjectRef<engine::SceneObject>> _skillObjs;
    engine::RoutineHandle _volley;
    int _curEnergy = 0;
    int _maxEnergy = 1;
    int _collectSpeed = 1;
    int _volleyBalls = 1;
    bool _isDoingSkill = false;
    bool _activeSkill = false;
    bool _ballIsOut = false;
    bool _hasFirstFreeSkill = false;
    engine::EventHandle _newBallHandle, _hitHandle, _addForceHandle;
};
