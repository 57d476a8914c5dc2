/*
 * Runs the window that offers a list of skins. SetSkin must store the list in the shared singleton
 * before the window opens, since Open deals it out to the item widgets and counts them. Each item
 * taken reports to GetItemReward; the last one, or the close button, closes the window through
 * UIManager, which in turn calls Close() here.
 */
#include "game/ui/SkinShopUI.h"

#include "engine/Engine.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/ui/SkinShopUI_SkinItem.h"
#include "game/ui/UIManager.h"

namespace {

struct SkinShopShared {
    std::vector<RewardWindowSkinData> _rewardList;
};

SkinShopShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<SkinShopShared>(); }

}  // namespace

void SkinShopUI::SetSkin(std::vector<RewardWindowSkinData> list) { Shared()._rewardList = std::move(list); }
const std::vector<RewardWindowSkinData>& SkinShopUI::RewardList() { return Shared()._rewardList; }

void SkinShopUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Close", Btn_Close, "Button");
    b.BindChildren("SkinItem", SkinItem, "SkinShopUI_SkinItem");
}

void SkinShopUI::Init() {
    if (engine::Button* btn = Btn_Close.Get()) btn->onClick.Subscribe(this, &SkinShopUI::BtnEvnt_Close);
    _btnDelay = std::make_unique<UIBtnDelay>(Btn_Close ? &Btn_Close->GetObject() : nullptr, "adSkinShopLag", 0);
}

void SkinShopUI::Open() {
    if (_btnDelay) _btnDelay->Open();
    // The price comes from the first entry's type and goes to every item, so the list should hold
    // a single type.
    const auto& list = RewardList();
    // One price for the whole visit: a purchase here raises the random price, not these.
    const int price = list.empty() ? 0 : SkinManager::Instance().GetRandomPrice(list.front().skinType);
    noGetItemCount = 0;
    for (std::size_t i = 0; i < SkinItem.size(); ++i) {
        SkinShopUI_SkinItem* item = SkinItem[i].Get();
        if (!item) continue;
        // Widgets beyond the list are hidden and not counted: two skins for three widgets leave
        // noGetItemCount at 2.
        const bool offered = i < list.size();
        item->GetObject().SetActive(offered);
        if (!offered) continue;
        item->SetSkinData(*this, list[i].skinType, list[i].skinData);
        item->SetDiamondPrice(price);
        ++noGetItemCount;
    }
}

void SkinShopUI::GetItemReward(SkinShopUI_SkinItem& item) {
    --noGetItemCount;
    // With three on offer, the first two taken hide just their item; the third closes the whole
    // window.
    if (noGetItemCount <= 0) {
        if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
        return;
    }
    item.GetObject().SetActive(false);
}

void SkinShopUI::BtnEvnt_Close() {
    // The reward is given up first, because closing leads on to DoCloseCallback in Close().
    RewardWindowManager::Instance().GiveUpReward();
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

void SkinShopUI::Close() {
    SkinManager::Instance().RefreshSkinObj();
    RewardWindowManager::Instance().DoCloseCallback();
    if (_btnDelay) _btnDelay->Close();
}
