/*
 * Charges an energy bar from target hits and spends a full bar on a volley: clone balls thrown one
 * after another by a coroutine, then the player's own shot. Initialize sets the rules, builds the
 * pool and subscribes; hits add energy; ActiveSkill arms the skill and empties the bar; DoSkill
 * takes the player ball out of physics and starts Volley; EndVolley restores the ball and runs the
 * stored shot. The armed, running and ball-is-out flags decide which of these calls take effect,
 * and OnNewBall resets the turn. Hits, arming and the fill and clear calls change energy through
 * SetCurEnergy, so listeners hear of it.
 */
#include "game/economy/SkillManager.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/KeyValueStore.h"
#include "game/ball/ControlPlayer.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigManger.h"
#include "game/core/Const.h"
#include "game/core/Game.h"
#include "game/core/LevelManager.h"
#include "game/economy/ClonePlayer.h"
#include "game/economy/SkinManager.h"
#include "game/platform/TraceFields.h"
#include "game/ui/CommonFunction.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The shipped table's values, for a run without the game parameters (a bare test scene).
constexpr int kFallbackFullEnergy = 10;
constexpr int kFallbackCollectSpeed = 1;
constexpr int kFallbackVolleyBalls = 5;

}  // namespace

// The level manager and the player ball go with the scene, as this component does; the
// handles are dropped on whichever side still stands.
SkillManager::~SkillManager() { Unsubscribe(); }

// Stops the coroutine before anything else, so it cannot resume and launch clones from a component
// that is going away. The shot it held is not run.
void SkillManager::OnDestroy() {
    if (_volley) GetEngine().GetTasks().Stop(_volley);
    Unsubscribe();
}

// All three handles are reset even when one side is already gone, so a later call passes empty
// handles rather than stale ones.
void SkillManager::Unsubscribe() {
    if (LevelManager* lm = _levelManager.Get()) {
        lm->OnNewBall.Unsubscribe(_newBallHandle);
        lm->OnTargetBeenHit.Unsubscribe(_hitHandle);
    }
    if (ControlPlayer* player = _controlPlayer.Get()) player->OnAddForceEvnt.Unsubscribe(_addForceHandle);
    _newBallHandle = _hitHandle = _addForceHandle = {};
}

// --- start-up -------------------------------------------------------------------------------

void SkillManager::Initialize() {
    engine::Engine& e = GetEngine();
    // Must come before the references below are replaced, because it reaches the old publishers
    // through them. Without it a second Initialize would leave two subscriptions, and one hit
    // would charge the bar twice.
    Unsubscribe();
    _controlPlayer = ControlPlayer::Instance();
    const GameParams* param = ConfigManger::Instance().GameParam();
    if (!param)
        e.GetLog().Error("SkillManager: no game parameters; the bar takes {}, a hit gives {}, a volley has {} balls",
                         kFallbackFullEnergy, kFallbackCollectSpeed, kFallbackVolleyBalls);
    // The rules come before the pool and the free bar: the pool is built with _volleyBalls, and
    // FirstSetupGiveSkill fills up to _maxEnergy.
    ApplyParams(param ? param->FullEnergyCount : kFallbackFullEnergy,
                param ? param->CollectEnergySpeed : kFallbackCollectSpeed,
                param ? param->SkillSpawnBallCount : kFallbackVolleyBalls);
    if (_objPool) _objPool->ClearPool();  // started again (tests): the old idle clones go
    _objPool = std::make_unique<GameObjPool>(e, ClonePlayerObj, _volleyBalls, "ClonePlayerObj");
    // Zeroed before FirstSetupGiveSkill, which may fill the bar; the other order would wipe out
    // the free skill.
    _curEnergy = 0;
    _activeSkill = false;
    FirstSetupGiveSkill();
    _levelManager = LevelManager::Instance();
    if (LevelManager* lm = _levelManager.Get()) {
        _newBallHandle = lm->OnNewBall.Subscribe(this, &SkillManager::OnNewBall);
        _hitHandle = lm->OnTargetBeenHit.Subscribe(this, &SkillManager::OnTargetBeenHit);
    }
    if (ControlPlayer* player = _controlPlayer.Get())
        _addForceHandle = player->OnAddForceEvnt.Subscribe(this, &SkillManager::OnAddForce);
    RegisterTraceField();
}

// Each value is checked on its own, so one bad entry leaves the other two as given. A call after
// Initialize leaves the existing pool as it was built and raises no event.
void SkillManager::ApplyParams(int fullEnergyCount, int collectEnergySpeed, int skillSpawnBallCount) {
    engine::Log& log = GetEngine().GetLog();
    const std::string table = ConfigLoadTool::ResourcePath<GameParams>();
    // A bar of size 0 would count as full with no energy in it, since IsEnergyFull would compare 0
    // >= 0.
    if (fullEnergyCount < 1) {
        log.Error("{}: FullEnergyCount is {}; a skill bar needs at least 1 energy: using 1", table, fullEnergyCount);
        fullEnergyCount = 1;
    }
    if (collectEnergySpeed < 0) {
        log.Error("{}: CollectEnergySpeed is {}; a hit cannot take energy away: using 0", table, collectEnergySpeed);
        collectEnergySpeed = 0;
    }
    // With the limit at 50, a value of 0 becomes 1 and 80 becomes 50. A volley of 1 has no clones,
    // just the player's ball.
    if (skillSpawnBallCount < 1 || skillSpawnBallCount > kMaxVolleyBalls) {
        const int used = std::clamp(skillSpawnBallCount, 1, kMaxVolleyBalls);
        log.Error("{}: SkillSpawnBallCount is {}; a volley has 1 to {} balls, the player's included: using {}", table,
                  skillSpawnBallCount, kMaxVolleyBalls, used);
        skillSpawnBallCount = used;
    }
    _maxEnergy = fullEnergyCount;
    _collectSpeed = collectEnergySpeed;
    _volleyBalls = skillSpawnBallCount;
    // A smaller bar cuts what is already held: 8 energy under a new maximum of 5 becomes 5, which
    // counts as full.
    _curEnergy = std::min(_curEnergy, _maxEnergy);
}

// A missing key or a stored 0 means the free bar is still owed. Nothing is written here;
// ActiveSkill stores the 1, so a run that ends without arming the skill does not use up the gift.
void SkillManager::FirstSetupGiveSkill() {
    const engine::KeyValueStore& store = GetEngine().GetStore();
    using ValueType = engine::KeyValueStore::ValueType;
    const auto type = store.TypeOf(key_FirstSetupGiveSkill);
    bool owed = true;
    if (type) {
        // A value of another type is not read as a number: 1 stands in for it, and the type test
        // below still sends it to the warning.
        const int stored = *type == ValueType::Int ? store.GetInt(key_FirstSetupGiveSkill, 1) : 1;
        if (*type != ValueType::Int || (stored != 0 && stored != 1)) {
            // Only 0 (owed) and 1 (used) are ever written: anything else is not a promise of a
            // free bar, and granting it again could give it twice.
            const std::string held = *type == ValueType::Int ? std::to_string(stored)
                                                             : fmt::format("a {}", engine::KeyValueStore::TypeName(*type));
            GetEngine().GetLog().Warning("SkillManager: the stored \"{}\" holds {}, not 0 or 1; the free first skill counts as used",
                                         key_FirstSetupGiveSkill, held);
            owed = false;
        } else {
            owed = stored == 0;
        }
    }
    _hasFirstFreeSkill = owed;
    if (owed) _curEnergy = _maxEnergy;
}

// --- energy ---------------------------------------------------------------------------------

int SkillManager::EnergyAfterHit(int cur, int speed, int max) {
    // A bar already at or above the maximum is returned unchanged, not cut down. Below it, 8 with
    // speed 3 and maximum 10 gives min(11, 10) = 10, and a negative speed counts as 0, so a hit
    // cannot lower the energy.
    if (cur >= max) return cur;
    // In 64 bits: a huge charge per hit cannot wrap round to an empty bar.
    return static_cast<int>(std::min<long long>(static_cast<long long>(cur) + std::max(speed, 0), max));
}

// Stores before raising the event, so a listener that reads the energy sees the new value. There
// is no clamping here; callers pass a value already in range.
void SkillManager::SetCurEnergy(int value) {
    _curEnergy = value;
    OnEnergyChange.Invoke();
}

void SkillManager::ClearProgress() { SetCurEnergy(0); }

void SkillManager::GiveFullEnergy() { SetCurEnergy(_maxEnergy); }

// The count is ignored: one call gives one charge. A full bar returns early and raises no event.
void SkillManager::OnTargetBeenHit(int /*count*/) {
    if (IsEnergyFull()) return;
    SetCurEnergy(EnergyAfterHit(_curEnergy, _collectSpeed, _maxEnergy));
}

// From this event until the next OnNewBall, ActiveSkill refuses to arm.
void SkillManager::OnAddForce() { _ballIsOut = true; }

void SkillManager::OnNewBall() {
    // A volley still running belongs to a turn that is over (see the class comment).
    if (_isDoingSkill) {
        // Stopped before EndVolley, or the coroutine could wake in the new turn, throw another
        // clone and end the volley a second time.
        if (_volley) GetEngine().GetTasks().Stop(_volley);
        _volley = {};
        EndVolley(false);
    }
    const auto clones = _skillObjs;  // KillSkillObj takes each one out of the list
    for (const auto& ref : clones)
        if (engine::SceneObject* clone = ref.Get()) KillSkillObj(clone);
    // Drops the references whose clones no longer exist, which the loop above skips.
    _skillObjs.clear();
    _ballIsOut = false;
    // Serving puts the ball's ordinary trail back; a skill armed for this ball keeps its own.
    if (_activeSkill)
        if (ControlPlayer* player = _controlPlayer.Get()) player->OnActiveSkill();
}

// --- the volley -----------------------------------------------------------------------------

void SkillManager::ActiveSkill() {
    const Game* game = Game::Instance();
    if (!game || !game->IsPlaying() || _ballIsOut || _isDoingSkill || _activeSkill || !IsEnergyFull()) return;
    // The flag is set before the events, so listeners already find the skill armed. OnActiveSkill
    // goes out while the bar is still full; the energy event follows with 0.
    _activeSkill = true;
    OnActiveSkill.Invoke();
    SetCurEnergy(0);
    // The gift is spent when the skill is armed, not when the shot leaves. Later armings find the
    // flag false and write nothing.
    if (_hasFirstFreeSkill) {
        GetEngine().GetStore().SetInt(key_FirstSetupGiveSkill, 1);
        _hasFirstFreeSkill = false;
    }
}

void SkillManager::DoSkill(const engine::Vector3& force, std::function<void()> callback) {
    if (!_activeSkill || _isDoingSkill) return;
    // Both flags change before the task starts, so a volley that ends at once can clear
    // _isDoingSkill without it being set again afterwards.
    _activeSkill = false;
    _isDoingSkill = true;
    if (ControlPlayer* player = _controlPlayer.Get()) {
        player->GetObject().SetLayer(GetEngine().GetLayers().NameToLayer(Const::LayerName::InSkill));
        if (engine::Rigidbody* body = player->Rigidbody()) body->SetIsKinematic(true);
    }
    _doSkillCallback = std::move(callback);
    // The player's ball is one of the volley, hence the minus one: 5 balls mean 4 clones, leaving
    // at about 0, 0.1, 0.2 and 0.3 s, with the player's shot at 0.4 s. The callback is stored
    // first because EndVolley runs it.
    _volley = GetEngine().GetTasks().Start(*this, Volley(force, _volleyBalls - 1));
    // Refused (this object is inactive): the shot must still leave.
    if (!_volley && _isDoingSkill) EndVolley(true);
}

// The force is taken by value: the coroutine goes on after DoSkill has returned, when a reference
// to the caller's vector could dangle.
engine::Routine SkillManager::Volley(engine::Vector3 force, int clones) {
    // The first clone leaves at once, the player ball one interval after the last clone.
    for (int i = 0; i < clones; ++i) {
        DoSkill_1_step(force);
        co_await engine::WaitForSeconds{kCloneInterval};
    }
    // Emptied before EndVolley, so code reached from the shot finds no handle to stop while this
    // coroutine is still executing.
    _volley = {};
    EndVolley(true);
}

void SkillManager::EndVolley(bool launch) {
    if (ControlPlayer* player = _controlPlayer.Get()) {
        player->GetObject().SetLayer(GetEngine().GetLayers().NameToLayer(Const::LayerName::Player));
        if (engine::Rigidbody* body = player->Rigidbody()) body->SetIsKinematic(false);
    }
    _isDoingSkill = false;
    // The shot is moved out and the member emptied before it runs, so a shot that calls back into
    // this manager finds it idle. The body is dynamic again by now, which it must be, as forces do
    // not move a kinematic one. Without launch the shot is dropped.
    std::function<void()> shot = std::move(_doSkillCallback);
    _doSkillCallback = nullptr;
    if (launch && shot) shot();
}

void SkillManager::DoSkill_1_step(const engine::Vector3& force) {
    engine::Random& random = GetEngine().GetRandom();
    // Each axis is drawn on its own within kSpread of the shot. A force of (4, 20, 30) gives x
    // from -6 to 14 and z from 20 to 40, while y stays 20.
    const float x = random.Range(force.x - kSpread, force.x + kSpread);
    const float z = random.Range(force.z - kSpread, force.z + kSpread);
    engine::SceneObject* clone = _objPool ? _objPool->Spawn(true) : nullptr;
    if (!clone) return;  // the pool has said why when it was built
    // Listed at once, so that KillSkillObj recognises the clone and OnNewBall can return it to the
    // pool.
    _skillObjs.emplace_back(clone);
    DressClone(*clone);
    const ControlPlayer* player = _controlPlayer.Get();
    engine::Transform& t = clone->GetTransform();
    // Detached before the scale is set: without a parent, the local scale of 1 below is also the
    // world scale.
    clone->SetParent(nullptr, false);
    if (player) {
        const engine::Transform& from = player->GetObject().GetTransform();
        t.SetPositionAndRotation(from.Position(), from.Rotation());
    }
    t.SetLocalScale(engine::Vector3{1});
    clone->SetActive(true);
    // A pooled clone comes back with the motion and the trail of its last flight.
    CommonFunction::ClearTrailEffect(t);
    ClonePlayer* cp = clone->GetComponent<ClonePlayer>();
    if (engine::Rigidbody* body = cp ? cp->Rigidbody() : nullptr) {
        body->SetVelocity(engine::Vector3{0});
        body->SetAngularVelocity(engine::Vector3{0});
    }
    if (cp) cp->AddForce({x, force.y, z});
}

std::string SkillManager::CurrentBallSkinName() const { return SkinManager::Instance().WornSourceName(ESkinType::Ball); }

// A clone without a skin root, or a worn skin with no look to show, leaves the clone as it is.
void SkillManager::DressClone(engine::SceneObject& clone) {
    const ClonePlayer* cp = clone.GetComponent<ClonePlayer>();
    engine::SceneObject* root = cp ? cp->SkinRoot.Get() : nullptr;
    const std::string name = CurrentBallSkinName();
    if (!root || name.empty()) return;
    // Already dressed in it (a clone back from the last volley): nothing to change.
    std::size_t live = 0;
    const engine::SceneObject* worn = nullptr;
    // Children already marked for destruction are not counted, as an old look can still be listed.
    // Exactly one live child of the right name skips the rebuild; none, several or another name
    // leads to a new look.
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (const engine::SceneObject* c = root->Child(i); c && !c->IsDestroyRequested()) ++live, worn = c;
    if (live == 1 && worn->Name() == name) return;
    SkinManager::Instance().ClearSkinObjAndInstantiateNew(root, name);
}

// Call it once per launch. The clone leaves the list before it is recycled, so a second call for
// the same object takes the error path and destroys it.
void SkillManager::KillSkillObj(engine::SceneObject* obj) {
    if (!obj) return;
    const auto it = std::find_if(_skillObjs.begin(), _skillObjs.end(), [obj](const auto& r) { return r.Get() == obj; });
    if (it == _skillObjs.end()) {
        GetEngine().GetLog().Error("Killing obj not from skill!");
        GetEngine().GetScene().Destroy(obj);
        return;
    }
    _skillObjs.erase(it);
    if (_objPool) _objPool->Recycle(obj);
}

// Can be lower than the size of the list, which may also hold references to inactive or vanished
// clones.
int SkillManager::ClonesInFlight() const {
    return static_cast<int>(std::count_if(_skillObjs.begin(), _skillObjs.end(), [](const auto& r) {
        const engine::SceneObject* o = r.Get();
        return o && o->ActiveInHierarchy();
    }));
}

// --- trace ----------------------------------------------------------------------------------

void SkillManager::RegisterTraceField() {
    // The callback holds a reference that can expire instead of a raw this, so a trace taken after
    // the manager is gone reports null.
    engine::ObjectRef<SkillManager> self(this);
    TraceFields::Instance().Register("skill", [self]() -> nlohmann::json {
        const SkillManager* s = self.Get();
        if (!s) return nullptr;
        return {{"energy", s->_curEnergy}, {"max", s->_maxEnergy}, {"armed", s->_activeSkill},
                {"doing", s->_isDoingSkill}, {"clones", s->ClonesInFlight()}};
    });
}
