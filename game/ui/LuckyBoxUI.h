#pragma once
// LuckyBoxUI (screen "LuckyBoxUI"): the lucky box after every tenth counted win. A video opens
// it: with the chance `SkinRatio` the lucky skin it was handed (worn at once), otherwise one of
// `DiamondList`'s amounts; a box handed no skin always gives diamonds. The preview shows the
// chest turning. When it closes, the key and level-box check of a won level follows, and only
// when that shows nothing does play move on.

#include "engine/ui/Image.h"
#include "game/platform/ESkinType.h"
#include "game/ui/RewardOfferUI.h"

#include <string_view>
#include <vector>

class SkinDataBase;

class LuckyBoxUI : public RewardOfferUI {
public:
    using RewardOfferUI::RewardOfferUI;
    static constexpr std::string_view NAME = "LuckyBoxUI";

    static void SetSkin(ESkinType type, const SkinDataBase* record);
    static ESkinType SkinType();
    static const SkinDataBase* SkinData();

    // Set in the layout.
    float SkinRatio = 0.3f;
    std::vector<int> DiamondList{100};
    engine::ObjectRef<engine::RawImage> skinImg;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;
    void BtnEvnt_ADGet() override;
    void BtnEvnt_Close() override;

private:
    void GiveAward();
};
