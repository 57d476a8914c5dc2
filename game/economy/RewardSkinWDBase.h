#pragma once
// RewardSkinWDBase: the offer list of a window that gives one of a set of skins (the surprise
// skin, the lucky box, the challenge): every ordinary skin not owned yet that carries the
// window's flag, balls then tails in table order. A skin unlocked by any path leaves the list
// at once.

#include "engine/core/Event.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/RewardWindowSkinData.h"

#include <cstdint>
#include <vector>

class SkinManager;

class RewardSkinWDBase : public IRewardWindowData {
public:
    ~RewardSkinWDBase() override;

    void Init() override { SetSkinList(); }
    bool HasReward() override { return !_curList.empty(); }
    virtual void SetSkinList();
    virtual bool CheckSkinData(ESkinType type, const SkinDataBase* record) = 0;
    virtual void OnSkinUnlock(ESkinType type, std::uint32_t id);

    const std::vector<RewardWindowSkinData>& CurList() const { return _curList; }

protected:
    // An ordinary skin that is not owned (the windows add their own flag).
    bool OfferableOrdinary(ESkinType type, const SkinDataBase* record) const;
    // One entry drawn uniformly by the engine's random; null for an empty list.
    const RewardWindowSkinData* PickOne() const;

    SkinManager* _skinManager = nullptr;
    std::vector<RewardWindowSkinData> _curList;

private:
    engine::EventHandle _unlockHandle;
};
