#pragma once
// SkinShopUI_SkinItem: one skin offered by the skin-shop window, taken for its diamond price or
// for a video (`ItemType`, set per item in the layout), shown as its icon or as the turning
// model (`IconType`). A taken item cannot be taken again.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/ESkinType.h"

#include <cstdint>

class SkinDataBase;
class SkinShopUI;

class SkinShopUI_SkinItem : public engine::Component {
public:
    using engine::Component::Component;

    enum class EItemType : std::int32_t { Diamond = 0, AD = 1 };
    enum class EIconType : std::int32_t { Model = 0, Image = 1 };

    EItemType ItemType = EItemType::Diamond;
    EIconType IconType = EIconType::Image;
    engine::ObjectRef<engine::Image> Icon;
    engine::ObjectRef<engine::RawImage> RIcon;  // optional
    engine::ObjectRef<engine::Button> GetBtn;
    engine::ObjectRef<engine::Text> DiamondTxt;  // optional
    engine::ObjectRef<engine::Text> Name;

    void Awake() override;
    void OnDisable() override;

    void SetSkinData(SkinShopUI& ui, ESkinType type, const SkinDataBase* record);
    void ShowImageIcon(bool state);
    void SetDiamondPrice(int price);
    void ClickGet();
    void UnlockSkin();

    ESkinType SkinTypeOf() const { return _skinType; }
    const SkinDataBase* SkinData() const { return _skinData; }
    int Price() const { return _price; }
    bool Taken() const { return _taken; }

private:
    ESkinType _skinType = ESkinType::Ball;
    const SkinDataBase* _skinData = nullptr;
    int _price = 0;
    bool _taken = false;
    bool _videoPending = false;
    engine::ObjectRef<SkinShopUI> _ui;
};
