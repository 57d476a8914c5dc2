/*
 * Draws a skin cell from its record and reads its marks back; derived cells decide when to call
 * ShowRecord and what a tap does.
 */
#include "game/ui/ShopUI_BallItemBase.h"

#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"

namespace {

void ShowMark(const engine::ObjectRef<engine::Image>& mark, bool state) {
    if (engine::Image* img = mark.Get()) img->GetObject().SetActive(state);
}

bool MarkShown(const engine::ObjectRef<engine::Image>& mark) {
    const engine::Image* img = mark.Get();
    return img && img->GetObject().ActiveSelf();
}

}  // namespace

void ShopUI_BallItemBase::Awake() {
    // Must happen before the first ShowRecord, which overwrites the icon's picture.
    if (engine::Image* icon = Icon.Get()) lockSpt = icon->Sprite();
    // ClickBtn is virtual, so the subscription made here reaches the derived cell's version.
    if (engine::Button* btn = BtnIcon.Get()) btn->onClick.Subscribe(this, &ShopUI_BallItemBase::ClickBtn);
}

void ShopUI_BallItemBase::SetSelected(bool state) { ShowMark(Selected, state); }
void ShopUI_BallItemBase::SetEquiped(bool state) { ShowMark(Equip, state); }
bool ShopUI_BallItemBase::IsSelectedShown() const { return MarkShown(Selected); }
bool ShopUI_BallItemBase::IsEquipShown() const { return MarkShown(Equip); }

void ShopUI_BallItemBase::ShowRecord(bool unlocked) {
    _isUnlock = unlocked;
    if (engine::Text* t = Name.Get()) t->SetText(Data ? Localization::Instance().Tr(Data->Name) : std::string());
    if (engine::Image* icon = Icon.Get()) {
        // A cell without a record also ends up with the placeholder. The tint is applied either
        // way, so a missing picture still tells locked from owned.
        const std::string sprite = Data ? SkinManager::LoadSkinIcon(Data->Icon) : std::string();
        _placeholder = sprite.empty();
        icon->SetSprite(_placeholder ? lockSpt : sprite);
        icon->SetColor(unlocked ? engine::Color{1, 1, 1, 1} : color_gray);
    }
}
