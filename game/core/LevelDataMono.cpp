/*
 * Holds a level's content still until the level is played, then releases it and places its
 * pickups. Awake gathers the targets and bombs, subscribes to the level manager's state changes
 * and holds triggers, tweens and animators; Start puts the loose bodies to sleep. The first
 * Playing state that finds this object current sets _started, releases what was held, wakes the
 * targets and takes diamonds and a key or box from the effect pools. The Recycle methods give
 * those pickups back, and the DefaultSetValue methods fill in the level's id and diamond paths
 * from the object's name and children.
 */
#include "game/core/LevelDataMono.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Animator.h"
#include "game/config/ConfigManger.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/core/TextSplit.h"
#include "game/economy/KeyManager.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/LevelBox.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelKey.h"
#include "game/level_objects/LevelTarget.h"

#include <charconv>
#include <optional>

void LevelDataMono::Awake() {
    _levelManager = LevelManager::Instance();
    LevelTargets.clear();
    for (LevelTarget* t : GetObject().GetComponentsInChildren<LevelTarget>(true)) LevelTargets.emplace_back(t);
    LevelBombs.clear();
    for (Bomb* b : GetObject().GetComponentsInChildren<Bomb>(true)) LevelBombs.emplace_back(b);
    if (LevelManager* lm = _levelManager.Get())
        _stateHandle = lm->OnLevelStateChange.Subscribe(this, &LevelDataMono::OnLevelStateChange);
    // A level with a goal gate among its objects is won through the gate.
    LevelType = GetObject().GetComponentsInChildren<LevelGate>(true).empty() ? ELevelType::Normal : ELevelType::ShootGate;
    // Before the pieces below wake (they come after the root): their movers wait from the start.
    HoldStill();
}

void LevelDataMono::Start() {
    // Every body of the level is in the world by now, and no physics step has run since the
    // level was made: its loose pieces sleep from the first step. (A level already in play
    // keeps going.)
    if (_started) return;
    // Only active, non-kinematic bodies are put to sleep and remembered, so Release wakes exactly
    // these.
    for (engine::Rigidbody* body : GetObject().GetComponentsInChildren<engine::Rigidbody>(true))
        if (!body->IsKinematic() && body->IsActiveAndEnabled()) {
            body->Sleep();
            _heldBodies.emplace_back(body);
        }
}

// Records only what was switched on when the level woke. A trigger authored as disabled, a tween
// without AutoPlay or an animator without a default state stays out of the lists, so Release
// cannot start something the level meant to leave off.
void LevelDataMono::HoldStill() {
    for (engine::Collider* collider : GetObject().GetComponentsInChildren<engine::Collider>(true))
        if (collider->IsTrigger() && collider->Enabled()) {
            collider->SetEnabled(false);
            _heldTriggers.emplace_back(collider);
        }
    for (engine::TweenAnimation* tween : GetObject().GetComponentsInChildren<engine::TweenAnimation>(true))
        if (tween->AutoPlay) {
            tween->AutoPlay = false;
            _heldTweens.emplace_back(tween);
        }
    for (engine::Animator* animator : GetObject().GetComponentsInChildren<engine::Animator>(true))
        if (!animator->DefaultState().empty()) {
            // The state name must be saved before the next line clears it; Release has no other
            // source for it.
            _heldAnimators.push_back({animator, animator->DefaultState()});
            animator->SetDefaultState({});
        }
}

// Undoes HoldStill and the sleep from Start. Each reference is resolved again because a piece may
// have been destroyed while the level waited, and the lists are emptied at the end so nothing is
// released twice.
void LevelDataMono::Release() {
    for (auto& ref : _heldTriggers)
        if (engine::Collider* collider = ref.Get()) collider->SetEnabled(true);
    for (auto& ref : _heldBodies)
        if (engine::Rigidbody* body = ref.Get()) body->WakeUp();
    for (auto& ref : _heldTweens)
        if (engine::TweenAnimation* tween = ref.Get()) {
            tween->AutoPlay = true;  // one not started yet plays as it starts
            // A tween that has already started went through its start with AutoPlay off, so
            // restoring the flag is not enough and it is played here.
            if (tween->Started() && tween->IsActiveAndEnabled()) tween->Play();
        }
    for (HeldAnimator& held : _heldAnimators)
        if (engine::Animator* animator = held.animator.Get()) {
            animator->SetDefaultState(held.state);  // one inactive now plays it as it comes back
            if (animator->IsActiveAndEnabled()) animator->Play(held.state);
        }
    _heldTriggers.clear();
    _heldBodies.clear();
    _heldTweens.clear();
    _heldAnimators.clear();
}

void LevelDataMono::OnDestroy() {
    if (LevelManager* lm = _levelManager.Get(); lm && _stateHandle) lm->OnLevelStateChange.Unsubscribe(_stateHandle);
    _stateHandle = {};
}

bool LevelDataMono::IsCurrentLevel() const {
    LevelManager* lm = _levelManager.Get();
    if (!lm || !lm->CurLvIDHandler) return false;
    const LevelID source = lm->CurLvSourceID();
    // Challenge ids are compared by number alone, since their second part is fixed at 1.
    if (lm->LevelMode == ELevelMode::Challenge) return source.FirID == data.ID.FirID;
    // Normal levels name their resource by the record's BigLvID; the source id is the record.
    const BigLvIDData* record = ConfigManger::Instance().BigLvIDData().GetData(static_cast<std::uint32_t>(source.FirID));
    // For example, if the source id is 12-3 and record 12 has BigLvID 4, the level whose data
    // holds 4-3 is the current one. A missing record means no match.
    return record && record->BigLvID == data.ID.FirID && source.SecID == data.ID.SecID;
}

void LevelDataMono::OnLevelStateChange(ELevelState state) {
    if (state != ELevelState::Playing || _started) return;
    if (!IsCurrentLevel()) return;
    // Set before anything is released or woken, so another Playing raised during that work is
    // ignored.
    _started = true;
    // The level starts moving, then its targets wake; each registers with the level manager.
    Release();
    for (auto& t : LevelTargets)
        if (t) t->WakeUp();
    if (!EffectPoolManager::Instance()) {
        GetEngine().GetLog().Error("LevelDataMono {}: no EffectPoolManager; no diamonds, key or level box placed",
                                   GetObject().Name());
    } else {
        PlaceDiamonds();
        PlaceKeyOrBox();
    }
    // The level reacts to one start only, so it stops listening here; clearing the handle keeps
    // OnDestroy from unsubscribing a second time.
    if (LevelManager* lm = _levelManager.Get(); lm && _stateHandle) lm->OnLevelStateChange.Unsubscribe(_stateHandle);
    _stateHandle = {};
}

// Picks one of the level's still existing diamond paths at random and puts a pooled diamond at
// each of its markers.
void LevelDataMono::PlaceDiamonds() {
    std::vector<engine::SceneObject*> paths;
    for (const auto& p : data.DiamondPath)
        if (engine::SceneObject* path = p.Get()) paths.push_back(path);
    if (paths.empty()) return;
    engine::Engine& e = GetEngine();
    engine::SceneObject* path = paths[static_cast<std::size_t>(e.GetRandom().Range(0, static_cast<int>(paths.size())))];
    if (path->ChildCount() == 0) {
        e.GetLog().Warning("LevelDataMono {}: diamond path {} has no markers; no diamonds placed", GetObject().Name(),
                           path->Name());
        return;
    }
    EffectPoolManager* pools = EffectPoolManager::Instance();
    // The list exists before the first diamond is taken, so if the pool fails halfway, those
    // already placed are still known to RecycleDiamonds.
    SmallLevelDiamonds.emplace();
    SmallLevelDiamonds->reserve(path->ChildCount());
    for (std::size_t i = 0; i < path->ChildCount(); ++i) {
        engine::SceneObject* obj = pools->GetDiamondObjInstance(path->Child(i)->GetTransform().Position());
        LevelDiamond* diamond = obj ? obj->GetComponent<LevelDiamond>() : nullptr;
        if (!diamond) {
            e.GetLog().Error("LevelDataMono {}: the diamond pool gave {}; {} of {} diamonds placed", GetObject().Name(),
                             obj ? "an object without LevelDiamond" : "nothing", i, path->ChildCount());
            if (obj) pools->RecycleDiamondObjInstance(obj);
            return;
        }
        // Marks the diamond as in use; RecycleDiamonds skips any whose flag is set.
        diamond->IsRecycle = false;
        SmallLevelDiamonds->emplace_back(diamond);
        // A tween left on the pooled object from earlier use would compete with the growth started
        // below, so it is ended before the scale is set to zero.
        e.GetTweens().KillAll(*obj);
        obj->GetTransform().SetLocalScale(engine::Vector3(0));
        e.GetTweens().ScaleTo(*obj, 1.0f, DiamondGrowSeconds).SetEase(engine::Ease::OutBack);
    }
}

// Places at most one pickup, and a due box goes before a key. With a box due but no key place, the
// method returns without resetting the box counter or asking about a key.
void LevelDataMono::PlaceKeyOrBox() {
    KeyManager& keys = KeyManager::Instance();
    EffectPoolManager* pools = EffectPoolManager::Instance();
    engine::SceneObject* keyPos = data.KeyPos.Get();
    auto failed = [&](const char* what) {
        GetEngine().GetLog().Error("LevelDataMono {}: the {} pool gave no {}; none placed", GetObject().Name(), what, what);
    };
    // The key manager is asked even on levels without a key place: its counters advance there too.
    if (keys.TimeToSpawn_Box()) {
        if (!keyPos) return;
        engine::SceneObject* obj = pools->GetLvBoxObjInstance(keyPos->GetTransform());
        LevelBox* box = obj ? obj->GetComponent<LevelBox>() : nullptr;
        if (!box) {
            // The counter stays due, so the next level with a key place gets the box.
            if (obj) pools->RecycleLvBoxObjInstance(obj);
            return failed("level box");
        }
        keys.ResetCurLvCount_Box();
        box->IsRecycle = false;
        _curLevelBox = box;
        return;
    }
    // The key manager stands first in this test on purpose: with the operands swapped, a level
    // without a key place would skip the call.
    if (!keys.TimeToSpawn_Key() || !keyPos) return;
    engine::SceneObject* obj = pools->GetKeyObjInstance(keyPos->GetTransform());
    LevelKey* key = obj ? obj->GetComponent<LevelKey>() : nullptr;
    if (!key) {
        if (obj) pools->RecycleKeyObjInstance(obj);
        return failed("key");
    }
    // Reset only once a usable key is in hand, so a failed pool request does not use up the key's
    // turn.
    keys.ResetCurLvCount_Key();
    key->IsRecycle = false;
    _curLevelKey = key;
}

LevelKey* LevelDataMono::CurLevelKey() const { return _curLevelKey.Get(); }
LevelBox* LevelDataMono::CurLevelBox() const { return _curLevelBox.Get(); }

void LevelDataMono::RecycleDiamonds() {
    if (!SmallLevelDiamonds) return;
    EffectPoolManager* pools = EffectPoolManager::Instance();
    for (auto& ref : *SmallLevelDiamonds) {
        LevelDiamond* d = ref.Get();
        // A diamond that is gone or already flagged as recycled is passed over, which keeps one
        // object from entering the pool twice.
        if (!d || d->IsRecycle) continue;
        d->IsRecycle = true;
        if (pools) pools->RecycleDiamondObjInstance(&d->GetObject());
        else d->GetObject().SetActive(false);
    }
    SmallLevelDiamonds.reset();
}

// Returns the box as well, so one call clears whichever pickup PlaceKeyOrBox made. Without a pool
// manager the object is just deactivated.
void LevelDataMono::RecycleKey() {
    if (LevelKey* key = _curLevelKey.Get(); key && !key->IsRecycle) {
        key->IsRecycle = true;
        if (EffectPoolManager* pools = EffectPoolManager::Instance()) pools->RecycleKeyObjInstance(&key->GetObject());
        else key->GetObject().SetActive(false);
    }
    _curLevelKey.Reset();
    RecycleBox();
}

void LevelDataMono::RecycleBox() {
    if (LevelBox* box = _curLevelBox.Get(); box && !box->IsRecycle) {
        box->IsRecycle = true;
        if (EffectPoolManager* pools = EffectPoolManager::Instance()) pools->RecycleLvBoxObjInstance(&box->GetObject());
        else box->GetObject().SetActive(false);
    }
    _curLevelBox.Reset();
}

namespace {

// Accepts a piece only if all of it is a number: "3" gives 3, while "3a" and an empty piece give
// nothing.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// Rebuilds the list from the root's direct children in their order; a "D_Path" object nested
// deeper is not found.
void LevelDataMono::CollectDiamondPaths() {
    data.DiamondPath.clear();
    const engine::SceneObject& root = GetObject();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject* c = root.Child(i);
        if (c->Name().starts_with("D_Path")) data.DiamondPath.emplace_back(c);
    }
}

// "Level_3_2" splits into "Level", "3" and "2" and gives the id 3-2. The first piece is not
// checked and pieces after the third are ignored. Both numbers are parsed before `data` is
// touched, so a failure leaves it as it was.
bool LevelDataMono::DefaultSetValue() {
    const auto pieces = SplitDroppingTrailingEmpty(GetObject().Name(), '_');
    if (pieces.size() < 3) return false;
    const auto fir = ParseInt(pieces[1]);
    const auto sec = ParseInt(pieces[2]);
    if (!fir || !sec) return false;
    data.ID = LevelID{*fir, *sec};
    CollectDiamondPaths();
    return true;
}

// "ChaLv_7" gives the id 7-1: the name carries only the challenge number, and the second part is
// always 1.
bool LevelDataMono::DefaultSetValueChallenge() {
    const auto pieces = SplitDroppingTrailingEmpty(GetObject().Name(), '_');
    if (pieces.size() < 2) return false;
    const auto fir = ParseInt(pieces[1]);
    if (!fir) return false;
    data.ID = LevelID{*fir, 1};
    CollectDiamondPaths();
    return true;
}
