#pragma once
// ShopUI_BoxPage_Item: a cell of the chest tab. Chest skins are won from chests only; a cell
// shows locked until then, and a tap on an owned one wears it.

#include "engine/scene/ObjectRef.h"
#include "game/ui/ShopUI_BallItemBase.h"

class ShopUI_BoxPage;

class ShopUI_BoxPage_Item : public ShopUI_BallItemBase {
public:
    using ShopUI_BallItemBase::ShopUI_BallItemBase;

    void Init(ShopUI_BoxPage& page, ESkinType type, const SkinDataBase* record);
    void RefreshItem();
    void ClickBtn() override;

private:
    engine::ObjectRef<ShopUI_BoxPage> _page;
};
