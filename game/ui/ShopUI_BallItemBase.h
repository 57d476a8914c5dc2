#pragma once
// ShopUI_BallItemBase: one skin cell of the shop: its icon, name, and the selected and equipped
// marks. A locked skin's icon is tinted dark grey; an owned one shows in its own colours. A
// skin whose icon picture is missing shows the cell's own placeholder picture (the table check
// at start-up has said which skin it is), so the cell stays readable and clickable.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/ESkinType.h"

#include <string>

class SkinDataBase;

class ShopUI_BallItemBase : public engine::Component {
public:
    using engine::Component::Component;

    // The tint of a locked skin's icon.
    static constexpr engine::Color color_gray{60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1};

    engine::ObjectRef<engine::Image> Icon, Selected, Equip;
    engine::ObjectRef<engine::Button> BtnIcon;
    engine::ObjectRef<engine::Text> Name;
    const SkinDataBase* Data = nullptr;
    ESkinType SkinType = ESkinType::Ball;

    void SetSelected(bool state);
    virtual void SetEquiped(bool state);
    bool IsUnlockShown() const { return _isUnlock; }
    bool IsSelectedShown() const;
    bool IsEquipShown() const;
    // The icon picture is the placeholder (the skin's own is missing).
    bool ShowsPlaceholder() const { return _placeholder; }

    void Awake() override;

protected:
    // Name, icon and tint of `Data`, owned or locked as `unlocked` says.
    void ShowRecord(bool unlocked);
    virtual void ClickBtn() = 0;

    bool _isUnlock = false;
    bool _placeholder = false;
    std::string lockSpt;  // the icon picture the cell had in its layout: the placeholder
};
