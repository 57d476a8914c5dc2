#pragma once
// ShopUI_BoxPage: the chest tab: one cell per chest skin, balls under BallRoot and tails under
// TailRoot, laid out `perLine` to a line at `cellPitch` below each group's heading
// (`headerHeight`). The groups are top-pivoted; the tails' group is placed `groupSpace` below
// the balls' and the scroll content sized to hold both. The cells are made once (from the cell
// template) and refreshed each time the tab is shown.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "game/platform/ESkinType.h"

#include <memory>
#include <string>
#include <vector>

class ShopUI;
class ShopUI_BoxPage_Item;
class SkinDataBase;

class ShopUI_BoxPage : public engine::Component {
public:
    using engine::Component::Component;

    engine::ObjectRef<engine::RectTransform> BallRoot, TailRoot;
    // The scroll content holding both groups (sized to them), optional.
    engine::ObjectRef<engine::RectTransform> Content;
    std::shared_ptr<const engine::Prefab> SourceBallItem;
    std::string SourceBallItemPath;  // as the layout named it, for error lines
    int perLine = 5;
    engine::Vector2 cellPitch{190, 240};
    float headerHeight = 80;
    float groupSpace = 30;

    void InitDataList(ShopUI& shopui, std::vector<const SkinDataBase*> balls, std::vector<const SkinDataBase*> tails);
    void Init();
    void RefreshBalls();
    void RefreshTails();
    // Wears `record` (owned) and refreshes that type's cells.
    void ChooseItem(ESkinType type, const SkinDataBase* record);
    const std::vector<engine::ObjectRef<ShopUI_BoxPage_Item>>& Items(ESkinType type) const {
        return type == ESkinType::Ball ? _ballItemList : _tailItemList;
    }
    ShopUI* Screen() const;

private:
    void MakeItems(ESkinType type, const std::vector<const SkinDataBase*>& list, engine::RectTransform* root,
                   std::vector<engine::ObjectRef<ShopUI_BoxPage_Item>>& out);

    std::vector<const SkinDataBase*> _ballSkinList, _tailSkinList;
    std::vector<engine::ObjectRef<ShopUI_BoxPage_Item>> _ballItemList, _tailItemList;
    engine::ObjectRef<ShopUI> _shopUI;
    bool _made = false;
};
