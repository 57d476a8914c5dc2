/*
 * Holds the diamond balance in memory and stores it after each change. Listeners receive the
 * signed difference, not the new balance, and run before the store is written.
 */
#include "game/economy/PlayerData.h"

#include "engine/Engine.h"
#include "game/config/CommonString.h"
#include "game/ui/HintManager.h"

#include <limits>
#include <string>

void PlayerData::Initialize() {
    if (engine::Engine* e = engine::Engine::Current()) _diamond = e->GetStore().GetInt(kDiamondKey, 0);
    // A stored negative count (an old or edited save) is not a balance anyone can spend.
    if (_diamond < 0) _diamond = 0;
}

bool PlayerData::IsDiamondEnough(int num, bool needTip) {
    if (_diamond >= num) return true;
    if (needTip) HintManager::AddHint(std::string(CommonString::GetStringByID(kLackOfDiamondStringId)));
    return false;
}

void PlayerData::AddDiamond(int num) {
    if (num <= 0) return;
    // Comparing with the room left avoids signed overflow: 10 below the maximum, a gain of 25 adds
    // and reports 10.
    const int room = std::numeric_limits<int>::max() - _diamond;
    const int added = num > room ? room : num;
    _diamond += added;
    if (added > 0) OnDiamondChange.Invoke(added);
    Save();
}

void PlayerData::ReduceDiamond(int num) {
    // A cost above the balance is refused whole and silently; IsDiamondEnough gives callers the
    // answer beforehand.
    if (num <= 0 || _diamond < num) return;
    _diamond -= num;
    OnDiamondChange.Invoke(-num);
    Save();
}

void PlayerData::Save() {
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetInt(kDiamondKey, _diamond);
}
