#pragma once
// BoxUI_AwardItem: shows one chest award, on the chest screen: a skin as its icon, diamonds as
// the diamond icon with the amount under it. The two icon sizes (canvas units) come from the
// layout, so a skin's picture can fill its chest while the diamond leaves room for the number.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/BoxAwardData.h"

#include <string_view>

class BoxUI_AwardItem : public engine::Component {
public:
    using engine::Component::Component;
    // The diamond's icon, loaded like a skin icon ("Image/Icon/icon_zuan").
    static constexpr std::string_view kDiamondIcon = "icon_zuan";

    engine::ObjectRef<engine::Image> Img_Icon;
    engine::ObjectRef<engine::Text> Txt_Num;
    engine::Vector2 DiamondSize{120, 120};
    engine::Vector2 SkinSize{170, 170};

    void SetAward(const BoxAwardData& award);
};
