/*
 * Builds a window's offer list from the skin tables and keeps it current through the skin
 * manager's unlock event. SetSkinList may be run repeatedly: it refills the list but subscribes
 * only when the manager is a new one. Derived windows filter the records in CheckSkinData and draw
 * from the result with PickOne.
 */
#include "game/economy/RewardSkinWDBase.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"

#include <algorithm>

RewardSkinWDBase::~RewardSkinWDBase() {
    if (_skinManager) _skinManager->OnSkinUnlock.Unsubscribe(_unlockHandle);
}

void RewardSkinWDBase::SetSkinList() {
    _curList.clear();
    SkinManager& skins = SkinManager::Instance();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail})
        for (const SkinDataBase* r : SkinManager::Records(type))
            if (CheckSkinData(type, r)) _curList.push_back({type, r});
    if (_skinManager != &skins) {
        if (_skinManager) _skinManager->OnSkinUnlock.Unsubscribe(_unlockHandle);
        _skinManager = &skins;
        _unlockHandle = skins.OnSkinUnlock.Subscribe([this](ESkinType t, std::uint32_t id) { OnSkinUnlock(t, id); }, this);
    }
}

void RewardSkinWDBase::OnSkinUnlock(ESkinType type, std::uint32_t id) {
    const auto it = std::find_if(_curList.begin(), _curList.end(), [&](const RewardWindowSkinData& d) {
        return d.skinType == type && d.skinData && d.skinData->ID == id;
    });
    if (it != _curList.end()) _curList.erase(it);
}

bool RewardSkinWDBase::OfferableOrdinary(ESkinType type, const SkinDataBase* record) const {
    return record && record->GetSkinWay == EGetSkinWay::Diamond && !SkinManager::Instance().IsSkinUnlock(type, record->ID);
}

// The result points into _curList, so a rebuild or an unlock can invalidate it; use it at once.
const RewardWindowSkinData* RewardSkinWDBase::PickOne() const {
    if (_curList.empty()) return nullptr;
    engine::Engine* e = engine::Engine::Current();
    // Range leaves out its upper bound: three entries give 0 to 2.
    const int pick = e ? e->GetRandom().Range(0, static_cast<int>(_curList.size())) : 0;
    return &_curList[static_cast<std::size_t>(pick)];
}
