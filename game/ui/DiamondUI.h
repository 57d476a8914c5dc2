#pragma once
// DiamondUI (screen "DiamondUI"): the always-visible diamond counter. On a change it counts
// from the number shown toward the wallet's count in steps every 0.1 s (a tenth of the gap, at
// least 1; a decrease lands at the first step) and pulses the text while counting up.

#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"

#include <string_view>

class DiamondUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "DiamondUI";

    engine::ObjectRef<engine::Text> DiamondCount;

    void BindWidgets(engine::WidgetBinder& b) override { b.Bind("DiamondCount", DiamondCount, "Text"); }
    void Init() override;
    void Open() override { RefreshDiamond(); }
    void Update() override;
    void OnDestroy() override;

    // Writes the wallet's count into DiamondCount.
    void RefreshDiamond();
    // The wallet's change event (the amount is not used: the count is read from the wallet).
    void OnDiamondChange(int num);

    int CurTxtDiamond() const { return _curTxtDiamond; }
    int ToDiamond() const { return _toDiamond; }
    bool Counting() const { return _startNumAnim; }
    bool Punching() const { return _tweener.IsPlaying(); }

private:
    void Punch();
    void Show(int n);

    engine::TweenHandle _tweener;
    int _curTxtDiamond = 0;
    int _toDiamond = 0;
    bool _startNumAnim = false;
    float _interval = 0.1f;      // seconds between counting steps
    float _intervalFactor = 0;   // seconds since the last step
};
