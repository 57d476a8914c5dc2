/*
 * Shows one offered skin and hands it over for diamonds or a rewarded video. SetSkinData resets
 * the item for a new offer and picks the icon or the model; ClickGet then charges the wallet at
 * once or waits for the video, and both ways end in UnlockSkin. `_taken` stops a second award, and
 * `_videoPending` stops a second request.
 */
#include "game/ui/SkinShopUI_SkinItem.h"

#include "engine/Engine.h"
#include "game/config/BallSkin.h"
#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/PlayerData.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/platform/EAdAnaState.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/ui/SkinShopUI.h"

void SkinShopUI_SkinItem::Awake() {
    if (engine::Button* btn = GetBtn.Get()) btn->onClick.Subscribe(this, &SkinShopUI_SkinItem::ClickGet);
}

void SkinShopUI_SkinItem::OnDisable() {
    if (IconType == EIconType::Model)
        if (SkinViewManager* view = SkinViewManager::Instance()) view->ClearObj();
}

void SkinShopUI_SkinItem::SetSkinData(SkinShopUI& ui, ESkinType type, const SkinDataBase* record) {
    _ui = &ui;
    _skinType = type;
    _skinData = record;
    _taken = false;
    _videoPending = false;
    if (engine::Text* t = Name.Get()) t->SetText(record ? Localization::Instance().Tr(record->Name) : std::string());
    // Without an RIcon there is nothing to draw the model on, so the flat icon is used whatever
    // IconType says.
    if (IconType == EIconType::Image || !RIcon) {
        ShowImageIcon(true);
        if (engine::Image* icon = Icon.Get()) icon->SetSprite(record ? SkinManager::LoadSkinIcon(record->Icon) : std::string());
        return;
    }
    // The type is tested first, so a tail record never reaches the cast to BallSkin. Tails and
    // free-roll balls get the 220 square, other skins 180.
    const bool big = type == ESkinType::Tail || (record && static_cast<const BallSkin*>(record)->IsFreeRoll);
    if (auto* rt = RIcon->GetObject().GetComponent<engine::RectTransform>()) rt->SetSizeDelta(big ? engine::Vector2{220, 220} : engine::Vector2{180, 180});
    ShowImageIcon(false);
    if (SkinViewManager* view = SkinViewManager::Instance()) view->ShowSkinOjb(type, record);
}

void SkinShopUI_SkinItem::ShowImageIcon(bool state) {
    if (engine::Image* icon = Icon.Get()) icon->GetObject().SetActive(state);
    if (engine::RawImage* raw = RIcon.Get()) raw->GetObject().SetActive(!state);
}

void SkinShopUI_SkinItem::SetDiamondPrice(int price) {
    _price = price;
    if (engine::Text* t = DiamondTxt.Get()) t->SetText(std::to_string(price));
}

void SkinShopUI_SkinItem::ClickGet() {
    if (_taken || !_skinData) return;
    if (ItemType == EItemType::AD) {
        if (_videoPending) return;
        GameAnalyticMgr::AwardVideo(AwardAdType::skinShop, EAdAnaState::clickbtn);
        // The callbacks hold a reference instead of `this`, as the item may be destroyed before
        // the video ends. The last one answers true only while the item is still visible and
        // untaken.
        engine::ObjectRef<SkinShopUI_SkinItem> self(this);
        _videoPending = IncentivizedReward::Request(
            AwardAdType::skinShop, true,
            [self] {
                if (SkinShopUI_SkinItem* item = self.Get()) {
                    item->_videoPending = false;
                    item->UnlockSkin();
                }
            },
            [self] { return self && self->GetObject().ActiveInHierarchy() && !self->_taken; });
        return;
    }
    PlayerData& wallet = PlayerData::Instance();
    // Checked before paying; on a shortfall nothing is charged and the item can be tapped again.
    if (!wallet.IsDiamondEnough(_price, true)) return;
    wallet.ReduceDiamond(_price);
    UnlockSkin();
}

void SkinShopUI_SkinItem::UnlockSkin() {
    if (_taken || !_skinData) return;
    // Marked before the award, so a repeated call returns at the top.
    _taken = true;
    SkinManager::Instance().UnlockSkin(_skinType, _skinData->ID, true);
    SkinManager::Instance().SetCurSkin(_skinType, _skinData->ID);
    // Comes last because the window answers by hiding this item or closing itself.
    if (SkinShopUI* ui = _ui.Get()) ui->GetItemReward(*this);
}
