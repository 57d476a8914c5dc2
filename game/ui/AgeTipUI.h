#pragma once
// AgeTipUI: the age-appropriateness notice, opened from the menu's age-tip button; its one
// button closes it.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIBase.h"

class AgeTipUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Button> Btn_BtnClose;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void BtnEvnt_Close();
};
