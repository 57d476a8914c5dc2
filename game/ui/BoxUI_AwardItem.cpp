#include "game/ui/BoxUI_AwardItem.h"

#include "engine/ui/RectTransform.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"

#include <string>

void BoxUI_AwardItem::SetAward(const BoxAwardData& award) {
    const bool skin = IsSkinAward(award.BoxAwardType);
    if (engine::Text* t = Txt_Num.Get()) {
        t->GetObject().SetActive(!skin);
        t->SetText(skin ? std::string() : std::to_string(award.Num));
    }
    engine::Image* icon = Img_Icon.Get();
    if (!icon) return;
    // A skin without its record shows an empty icon rather than someone else's picture.
    icon->SetSprite(SkinManager::LoadSkinIcon(skin ? (award.SkinData ? std::string_view(award.SkinData->Icon) : "")
                                                   : kDiamondIcon));
    if (engine::RectTransform* rect = icon->GetRectTransform()) rect->SetSizeDelta(skin ? SkinSize : DiamondSize);
}
