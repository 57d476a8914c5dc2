/*
 * Decides level by level whether a key or a level box is placed, by passing a chain of conditions
 * and then asking one of two stored counters. Initialize loads the settings and counters and
 * builds the reward list that gates the boxes, so candidates handed over later count only after
 * another InitBoxRewardList. A true answer does not restart a counter; the separate reset calls do
 * that.
 */
#include "game/economy/KeyManager.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/platform/InlandSdkTools.h"

#include <algorithm>

namespace {

// The host's integer setting; 0 (not set) gives the default. A negative answer is not a
// frequency or a level number: it is logged and the default is used.
int HostValue(std::string_view key, int defaultValue) {
    InlandSdkTools* sdk = InlandSdkTools::instance();
    const int v = sdk ? sdk->GetConfigInt(key) : 0;
    if (v == 0) return defaultValue;
    if (v < 0) {
        if (engine::Engine* e = engine::Engine::Current())
            e->GetLog().Warning("KeyManager: host value {} = {} is negative; using {}", key, v, defaultValue);
        return defaultValue;
    }
    return v;
}

}  // namespace

// The scene (and with it the key bag) goes before the engine's singletons.
KeyManager::~KeyManager() = default;

void KeyManager::Initialize() {
    KeyCounter.KeyPerLvCount = HostValue("freeKeyFrequency", KeyCounterData::DefaultKeyPerLvCount);
    KeyCounter.key_PassLvCount = kPassLvCountKey;
    KeyCounter.key_KeyCount = kKeyCountKey;
    KeyCounter.Init();
    BoxCounter.KeyPerLvCount = HostValue("videoFrequency", KeyCounterData::DefaultKeyPerLvCount);
    BoxCounter.key_PassLvCount = kBoxPassLvCountKey;
    BoxCounter.key_KeyCount = kBoxCountKey;
    BoxCounter.Init();
    _lvManager = LevelManager::Instance();
    _startBoxLv = HostValue("adVideoLimit", 1);
    _startKeyLv = HostValue("freeKeyLimit", 1);
    InitBoxRewardList();
    // Published after KeyCounter.Init, so whoever reads the slot finds the stored count already
    // loaded.
    KeyCounterSource::Instance().Counter = &KeyCounter;
}

void KeyManager::SetBoxRewardCandidates(std::vector<IRewardWindowData*> candidates) {
    // Nulls are dropped here because InitBoxRewardList calls every candidate without a check.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), nullptr), candidates.end());
    _candidates = std::move(candidates);
}

void KeyManager::InitBoxRewardList() {
    _boxRewardList.clear();
    for (IRewardWindowData* w : _candidates) {
        // Init rebuilds the offer, so it has to come before HasReward is asked about it.
        w->Init();
        if (w->HasReward()) _boxRewardList.push_back(w);
    }
    _hasBoxReward = !_boxRewardList.empty();
}

int KeyManager::CurrentLevelCount() const {
    // The kept reference is empty when no level manager existed at Initialize or it has since been
    // destroyed; the current instance is used then. The fallback result 0 lies below both start
    // levels, which HostValue keeps at 1 or more.
    LevelManager* lm = _lvManager.Get();
    if (!lm) lm = LevelManager::Instance();
    return lm && lm->CurLvIDHandler ? lm->CurLevel().GetTotalCount() : 0;
}

bool KeyManager::IsFixedKeyLevel() const {
    LevelManager* lm = _lvManager.Get();
    if (!lm) lm = LevelManager::Instance();
    if (!lm || !lm->CurLvIDHandler) return false;
    const LevelID cur = lm->CurLevel();
    return std::find(Const::FixSpawnKey.begin(), Const::FixSpawnKey.end(), cur) != Const::FixSpawnKey.end();
}

bool KeyManager::TimeToSpawn_Box() {
    if (CurrentLevelCount() < _startBoxLv) return false;
    if (!_hasBoxReward) return false;
    if (LuckyGiftManager::Instance().IsAlmostShow()) return false;
    // Asked last because asking also counts the level: one turned away by a condition above leaves
    // CurLvCount as it was.
    return BoxCounter.TimeToSpawnKey();
}

bool KeyManager::TimeToSpawn_Key() {
    if (LuckyGiftManager::Instance().IsAlmostShow()) return false;
    if (CurrentLevelCount() < _startKeyLv) return false;
    // A fixed level answers true without asking the counter, so this call does not advance the
    // count towards the next regular key.
    if (IsFixedKeyLevel()) return true;
    return KeyCounter.TimeToSpawnKey();
}

void KeyManager::ResetCurLvCount_Key() { KeyCounter.ResetCurLvCount(); }
void KeyManager::ResetCurLvCount_Box() { BoxCounter.ResetCurLvCount(); }
void KeyManager::Add_Key() { KeyCounter.AddKey(); }
void KeyManager::Add_Box() { BoxCounter.AddKey(); }
void KeyManager::Clean_Key() { KeyCounter.CleanKey(); }
void KeyManager::Clean_Box() { BoxCounter.CleanKey(); }
