/*
 * Connects a grid cell to its page: the page supplies the record and the current choice,
 * SkinManager says what is owned and worn, and a tap goes back to the page.
 */
#include "game/ui/ShopUI_BallItem.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"
#include "game/ui/ShopUI_BallPage.h"

void ShopUI_BallItem::InitItem(ShopUI_BallPage& page, const SkinDataBase* record) {
    // A cell handed a new record leaves the last one's reveal behind.
    if (record != Data) _pop.Kill(true);
    _page = &page;
    SkinType = page.SkinType;
    Data = record;
    RefreshItem();
}

void ShopUI_BallItem::RefreshItem() {
    const ShopUI_BallPage* page = _page.Get();
    const std::uint32_t revealing = page ? page->CurUnlockID : 0;
    const SkinManager& skins = SkinManager::Instance();
    // Ownership is already recorded when a reveal starts. With CurUnlockID 12, the cell for skin
    // 12 therefore still shows locked and unworn until that ID is cleared.
    const bool mine = Data && Data->ID != revealing;
    ShowRecord(mine && skins.IsSkinUnlock(SkinType, Data->ID));
    const bool worn = mine && skins.GetCurSkinID(SkinType) == Data->ID;
    // The highlight of a random unlock may be elsewhere: the mark follows the page's choice.
    SetSelected(page && page->ChooseSkin ? mine && page->ChooseSkin == Data : worn);
    SetEquiped(worn);
}

void ShopUI_BallItem::ShowUnlockAnim(float duration) {
    ShowRecord(true);
    engine::Image* icon = Icon.Get();
    if (!icon) return;
    _pop.Kill(true);
    // The punch is an offset from the normal scale: 1.25 - 1 = 0.25.
    _pop = GetEngine()
               .GetTweens()
               .PunchScale(icon->GetObject(), engine::Vector3{kRevealScale - 1}, duration)
               .SetTarget(*this);
}

void ShopUI_BallItem::ClickBtn() {
    // Tests the state last shown, so a prize still being revealed ignores taps.
    if (!_isUnlock) return;
    if (ShopUI_BallPage* page = _page.Get()) {
        page->RandomChooseItem(Data, this);
        page->AutoEquip();
    }
}

void ShopUI_BallItem::OnDisable() { _pop.Kill(true); }
