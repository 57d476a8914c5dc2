#pragma once
// GameOverUI: follows a failed level. The player revives (ReviveLife more balls on the same
// level) for diamonds or after a rewarded video, or gives up and restarts; in challenge mode
// giving up returns to normal mode. The video revive is offered when the host shows ads and
// rewarded videos.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/AwardAdType.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIBtnDelay.h"

#include <memory>

class GameOverUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Button> Btn_Revival;
    engine::ObjectRef<engine::Button> Btn_Continue;
    engine::ObjectRef<engine::Text> Txt_ReviveBallCount;
    engine::ObjectRef<engine::Text> Txt_DiamondRevivalCount;
    engine::ObjectRef<engine::Button> Btn_DiamondRevival;
    int diamondCost = 0;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    void DiamondContinue();
    void ContinueGame();
    void ToContinue();
    void RestartGame();

    AwardAdType AdType() const { return _adtype; }

private:
    AwardAdType _adtype = AwardAdType::revive;
    std::unique_ptr<UIBtnDelay> _btnDelay;
};
