#pragma once
// RateUI: the rating prompt. Five stars, all lit when it opens; a star lights itself and those
// before it. Confirming five stars records the rating and opens the store page; fewer close
// the prompt for this run. "Later" only closes it.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIBase.h"

#include <array>

class RateUI : public UIBase {
public:
    using UIBase::UIBase;

    static constexpr int kStars = 5;

    engine::ObjectRef<engine::Button> Btn_Confirm;
    engine::ObjectRef<engine::Button> Btn_Later;
    std::array<engine::ObjectRef<engine::Button>, kStars> Btn_star;  // Btn_star1 .. Btn_star5

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;

    void SetStars(int count);
    void SetStarState();
    void BtnEvnt_Later();
    void BtnEvnt_Confirm();

    int CurStarNum() const { return _curStarNum; }

private:
    int _curStarNum = kStars;
};
