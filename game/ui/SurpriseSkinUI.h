#pragma once
// SurpriseSkinUI (screen "SurpriseSkinUI"): a collected level box offers one skin, turning in
// the preview, for a video; taken, it is unlocked with the award popup and worn.

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/ESkinType.h"
#include "game/ui/RewardOfferUI.h"

#include <string_view>

class SkinDataBase;

class SurpriseSkinUI : public RewardOfferUI {
public:
    using RewardOfferUI::RewardOfferUI;
    static constexpr std::string_view NAME = "SurpriseSkinUI";

    static void SetSkin(ESkinType type, const SkinDataBase* record);
    static ESkinType SkinType();
    static const SkinDataBase* SkinData();

    engine::ObjectRef<engine::RawImage> skinImg;
    engine::ObjectRef<engine::Text> Txt_Name;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;
    void BtnEvnt_ADGet() override;
    void BtnEvnt_Close() override;
};
