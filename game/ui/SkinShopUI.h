#pragma once
// SkinShopUI (screen "SkinShopUI"): after a won fifth sub level, three skins of one type, each
// for the random-unlock price of that type (fixed while the window is open) or a video. Taking
// one unlocks it with the award popup and wears it; taking all three closes the window.

#include "game/economy/RewardWindowSkinData.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIBtnDelay.h"

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <string_view>
#include <vector>

class SkinShopUI_SkinItem;

class SkinShopUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "SkinShopUI";

    static void SetSkin(std::vector<RewardWindowSkinData> list);
    static const std::vector<RewardWindowSkinData>& RewardList();

    engine::ObjectRef<engine::Button> Btn_Close;
    std::vector<engine::ObjectRef<SkinShopUI_SkinItem>> SkinItem;
    int noGetItemCount = 0;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;
    void OnDestroy() override { _btnDelay.reset(); }
    void GetItemReward(SkinShopUI_SkinItem& item);
    void BtnEvnt_Close();

private:
    std::unique_ptr<UIBtnDelay> _btnDelay;
};
