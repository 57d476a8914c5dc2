#pragma once
// SkinShopWD: after a won fifth sub level, three skins of one type for diamonds or a video
// ("SkinShopUI"). Per type, the ordinary skins not owned are split into those flagged for this
// window (the cur list) and the others (the lower list), both in table order; it needs a flagged
// one and more than three in all. The offer: up to two of the lower list, filled to three from
// the cur list, reversed.

#include "engine/core/Event.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/RewardWindowSkinData.h"

#include <cstdint>
#include <vector>

class SkinManager;

class SkinShopWD : public IRewardWindowData {
public:
    static constexpr std::string_view kScreen = "SkinShopUI";
    static constexpr std::size_t kOffered = 3;

    ~SkinShopWD() override;

    bool HasReward() override;
    bool ShowRewardWindow() override;
    void Init() override;
    // The three skins of an offer from a type's lists (see the class comment).
    static std::vector<RewardWindowSkinData> MakeOffer(const std::vector<RewardWindowSkinData>& cur,
                                                       const std::vector<RewardWindowSkinData>& lower);

    bool hasball = false, hastail = false;
    const std::vector<RewardWindowSkinData>& CurList(ESkinType t) const { return t == ESkinType::Ball ? _curList_ball : _curList_tail; }
    const std::vector<RewardWindowSkinData>& LowerList(ESkinType t) const {
        return t == ESkinType::Ball ? _lowerList_ball : _lowerList_tail;
    }

private:
    void OnSkinUnlock(ESkinType type, std::uint32_t id);

    SkinManager* _skinManager = nullptr;
    std::vector<RewardWindowSkinData> _curList_ball, _lowerList_ball, _curList_tail, _lowerList_tail;
    engine::EventHandle _unlockHandle;
};
