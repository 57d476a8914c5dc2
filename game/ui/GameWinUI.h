#pragma once
// GameWinUI: follows a won diamond level. It shows the diamonds collected in the level and
// goes on to the next level, after multiplying them by a rewarded video if the player likes
// (the multiple, 1 to 3 extra times, is drawn anew at every opening). The video button is
// offered when the host shows ads and rewarded videos.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIBtnDelay.h"

#include <memory>
#include <string_view>

class GameWinUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Button> Btn_Double;
    engine::ObjectRef<engine::Button> Btn_Continue;
    engine::ObjectRef<engine::Text> Txt_DiamondCount;
    engine::ObjectRef<engine::Text> Txt_MultipleTip;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    void DoubleAward();
    void AddDiamondToNext();
    void ToNextLevel();
    // The word of the multiplier: 1 "双倍", 2 "三倍", 3 "四倍", else empty.
    static std::string_view GetMultipleStr(int multipleCount);

    int DiamondCount() const { return _diamondCount; }
    int MultipleCount() const { return _multipleCount; }

private:
    int _diamondCount = 0;
    int _multipleCount = 1;
    std::unique_ptr<UIBtnDelay> _btnDelay;
};
