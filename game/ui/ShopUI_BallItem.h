#pragma once
// ShopUI_BallItem: a cell of the ball or tail grid. The grid's list hands it a record
// (InitItem) whenever it comes into sight. The skin being revealed by a random unlock still
// shows locked until the reveal (ShowUnlockAnim). Only an owned skin's cell reacts to a tap:
// it is selected and worn.

#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "game/ui/ShopUI_BallItemBase.h"

class ShopUI_BallPage;

class ShopUI_BallItem : public ShopUI_BallItemBase {
public:
    using ShopUI_BallItemBase::ShopUI_BallItemBase;

    // The reveal's pop: the icon grows to kRevealScale and back.
    static constexpr float kRevealScale = 1.25f;

    void InitItem(ShopUI_BallPage& page, const SkinDataBase* record);
    void RefreshItem();
    // The reveal of a skin just won: its own colours, with a pop over `duration` seconds.
    void ShowUnlockAnim(float duration);
    void ClickBtn() override;
    void OnDisable() override;

private:
    engine::ObjectRef<ShopUI_BallPage> _page;
    engine::TweenHandle _pop;
};
