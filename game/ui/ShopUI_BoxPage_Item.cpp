/*
 * Draws one chest-tab cell from SkinManager's state, read afresh at each refresh, and passes a tap
 * on an unlocked cell to its page.
 */
#include "game/ui/ShopUI_BoxPage_Item.h"

#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"
#include "game/ui/ShopUI_BoxPage.h"

void ShopUI_BoxPage_Item::Init(ShopUI_BoxPage& page, ESkinType type, const SkinDataBase* record) {
    _page = &page;
    SkinType = type;
    Data = record;
    RefreshItem();
}

void ShopUI_BoxPage_Item::RefreshItem() {
    const SkinManager& skins = SkinManager::Instance();
    ShowRecord(Data && skins.IsSkinUnlock(SkinType, Data->ID));
    // A null record counts as neither unlocked nor worn.
    const bool worn = Data && skins.GetCurSkinID(SkinType) == Data->ID;
    SetSelected(worn);
    SetEquiped(worn);
}

void ShopUI_BoxPage_Item::ClickBtn() {
    if (!_isUnlock) return;
    if (ShopUI_BoxPage* page = _page.Get()) page->ChooseItem(SkinType, Data);
}
