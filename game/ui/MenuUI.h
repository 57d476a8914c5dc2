#pragma once
// MenuUI: the title menu. It waits for the first tap on the game area (or on its start
// button) and starts play; it is not opened again in the run.
//
// While open it polls through the player ball's controller (OnPreUpdate), so the start tap is
// seen in the same frame step, just before the controller's own update.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIBase.h"

class ControllBall;

class MenuUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Button> StartBtn;
    engine::ObjectRef<engine::Toggle> Tog_Vibrate;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    void SelfUpdate();
    void StartGame();
    void OnVibrateState(bool state);

    void OnDestroy() override;

private:
    void Unhook();

    engine::ObjectRef<ControllBall> _controllBall;
};
