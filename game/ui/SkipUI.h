#pragma once
// SkipUI: offers to skip the level in play after a rewarded video. The game itself goes to the
// video straight from the HUD's skip button; this screen is there for a layout or a later offer
// that wants to ask first.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/LevelID.h"
#include "game/ui/UIBase.h"

class SkipUI : public UIBase {
public:
    using UIBase::UIBase;

    static constexpr std::string_view NAME = "SkipUI";

    engine::ObjectRef<engine::Button> Btn_SkipLv;
    engine::ObjectRef<engine::Button> Btn_Continue;
    engine::ObjectRef<engine::Text> Txt_CurLv;
    engine::ObjectRef<engine::Text> Txt_NextLv;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;

    void SkipLv();
    void Continue();

private:
    LevelID _openedFor;  // the level in play when the screen opened
};
