/*
 * Answers whether the current level gets a key or a level box, and after a win turns what is held
 * into a screen. Placement questions pass start-level and gift checks before reaching a
 * KeyCounterData, whose answer also counts the level. Placing and collecting are reported
 * separately, through the reset and add calls. The reward list is rebuilt from the candidates at
 * start-up and again just before a window is picked.
 */
#include "game/economy/KeyManager.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/platform/InlandSdkTools.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace {

int HostValue(std::string_view key, int defaultValue) {
    return InlandSdkTools::PositiveConfigInt(key, defaultValue, "KeyManager");
}

}  // namespace

// The scene (and with it the key bag) goes before the engine's singletons.
KeyManager::~KeyManager() = default;

void KeyManager::Initialize() {
    // Frequency and key names go in before Init(), which loads by those names and uses the
    // frequency as the limit for the stored level count.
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
    KeyCounterSource::Instance().Counter = &KeyCounter;
}

// Nulls are dropped here because InitBoxRewardList() calls each entry unchecked. The pointers are
// not owned, and the reward list changes only at the next InitBoxRewardList().
void KeyManager::SetBoxRewardCandidates(std::vector<IRewardWindowData*> candidates) {
    candidates.erase(std::remove(candidates.begin(), candidates.end(), nullptr), candidates.end());
    _candidates = std::move(candidates);
}

void KeyManager::InitBoxRewardList() {
    _boxRewardList.clear();
    for (IRewardWindowData* w : _candidates) {
        w->Init();
        if (w->HasReward()) _boxRewardList.push_back(w);
    }
    _hasBoxReward = !_boxRewardList.empty();
}

int KeyManager::CurrentLevelCount() const {
    LevelManager* lm = _lvManager.Get();
    if (!lm) lm = LevelManager::Instance();
    // With no level the answer is 0, which lies below the default start level of 1, so nothing is
    // placed.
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
    // Asked last because a false answer counts the level: levels turned away by the checks above
    // do not move the counter.
    return BoxCounter.TimeToSpawnKey();
}

bool KeyManager::TimeToSpawn_Key() {
    if (LuckyGiftManager::Instance().IsAlmostShow()) return false;
    if (CurrentLevelCount() < _startKeyLv) return false;
    // A fixed level answers true without touching the counter, so the count towards the next
    // regular key stands as it was.
    if (IsFixedKeyLevel()) return true;
    return KeyCounter.TimeToSpawnKey();
}

void KeyManager::ResetCurLvCount_Key() { KeyCounter.ResetCurLvCount(); }
void KeyManager::ResetCurLvCount_Box() { BoxCounter.ResetCurLvCount(); }
void KeyManager::Add_Key() { KeyCounter.AddKey(); }
void KeyManager::Add_Box() { BoxCounter.AddKey(); }
void KeyManager::Clean_Key() { KeyCounter.CleanKey(); }
// Both bounds matter: 5 held less 3 leaves 2, 2 held less 3 leaves 0, and a negative count takes
// nothing rather than adding keys.
void KeyManager::Spend_Key(int count) { KeyCounter.SetKeyCount(std::max(0, KeyCounter.KeyCount() - std::max(0, count))); }
void KeyManager::Clean_Box() { BoxCounter.CleanKey(); }

// --- after a won level --------------------------------------------------------------------

bool KeyManager::ShowKeyBoxUI() {
    // Level boxes come first; if their window opens, the keys stay held for a later call. Opening
    // the chest screen spends no keys here either.
    if (ShowRewardUI()) return true;
    if (KeyCounter.KeyCount() < OpenBoxKeyCount) return false;
    UIManager* ui = UIManager::Instance();
    return ui && ui->TryOpen(kBoxUI);
}

bool KeyManager::ShowRewardUI() {
    if (!_hasBoxReward || BoxCounter.KeyCount() <= 0) return false;
    // Offers may have changed since the last build, so the list is refreshed before the pick. If
    // it comes out empty, the boxes are kept.
    InitBoxRewardList();
    if (_boxRewardList.empty()) return false;
    engine::Engine* e = engine::Engine::Current();
    const int n = static_cast<int>(_boxRewardList.size());
    const int pick = e ? e->GetRandom().Range(0, n) : 0;
    // The held boxes are used up by this window; one that could not show lets the chain go on.
    const bool shown = _boxRewardList[static_cast<std::size_t>(pick)]->ShowRewardWindow();
    Clean_Box();
    return shown;
}
