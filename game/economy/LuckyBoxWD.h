#pragma once
// LuckyBoxWD: the lucky box after every tenth counted win ("LuckyBoxUI"): a skin flagged for it,
// or diamonds when none is left. It always has something to give; it shows unless its screen
// cannot be opened.

#include "game/economy/RewardSkinWDBase.h"

class LuckyBoxWD : public RewardSkinWDBase {
public:
    static constexpr std::string_view kScreen = "LuckyBoxUI";
    bool HasReward() override { return true; }
    bool ShowRewardWindow() override;
    bool CheckSkinData(ESkinType type, const SkinDataBase* record) override;
};
