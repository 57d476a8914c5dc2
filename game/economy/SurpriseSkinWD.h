#pragma once
// SurpriseSkinWD: a collected level box may offer one skin for a video ("SurpriseSkinUI").

#include "game/economy/RewardSkinWDBase.h"

class SurpriseSkinWD : public RewardSkinWDBase {
public:
    static constexpr std::string_view kScreen = "SurpriseSkinUI";
    bool ShowRewardWindow() override;
    bool CheckSkinData(ESkinType type, const SkinDataBase* record) override;
};
