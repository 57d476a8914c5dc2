#pragma once
// LuckyChallengeUI (screen "LuckyChallengeUI"): a collected level box offers a challenge level
// for a video, showing the level's picture and its prize (a skin or diamonds). Taken, the game
// switches to the challenge; the prize comes when it is won. Declined, play moves on.

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/RewardOfferUI.h"

#include <string_view>

class ChallengeWD;

class LuckyChallengeUI : public RewardOfferUI {
public:
    using RewardOfferUI::RewardOfferUI;
    static constexpr std::string_view NAME = "LuckyChallengeUI";

    static void SetChallengeWD(ChallengeWD* data);
    static ChallengeWD* GetChallengeWD();

    engine::ObjectRef<engine::Image> Img_LvIcon, Img_RewardIcon, Img_DiamondIcon;
    engine::ObjectRef<engine::Text> Txt_DiamondNum, Txt_SkinName;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;
    void SetReward();
    void BtnEvnt_ADGet() override;
    void BtnEvnt_Close() override;
};
