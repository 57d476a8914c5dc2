#pragma once
// ChallengeWD: a collected level box may offer a challenge level ("LuckyChallengeUI") for a
// video, with a prize chosen when the window shows: a skin flagged for challenges, or, with
// none left, 200, 300, 500 or 600 diamonds. It has something to offer while a challenge level
// is left. The prize is granted only when the challenge is won (RewardWindowManager).

#include "game/economy/EBoxAwardType.h"
#include "game/economy/RewardSkinWDBase.h"

class LevelIDHandler_Challenge;

class ChallengeWD : public RewardSkinWDBase {
public:
    static constexpr std::string_view kScreen = "LuckyChallengeUI";

    EBoxAwardType AwardType = EBoxAwardType::Diamond;
    RewardWindowSkinData RewardSkinData;
    int RewardDiamondCount = 0;
    LevelIDHandler_Challenge* ChallengeLv = nullptr;

    void Init() override;
    bool HasReward() override;
    bool ShowRewardWindow() override;
    bool CheckSkinData(ESkinType type, const SkinDataBase* record) override;
    void SetReward();
    // A prize has been drawn and not yet granted.
    bool HasPrize() const;
    void ClearPrize();
};
