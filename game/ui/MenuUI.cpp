/*
 * Starts play from the title menu, either through the start button or through a tap polled on the
 * player ball's OnPreUpdate hook. Open installs the hook, and both ways of starting meet in
 * StartGame, which removes it before closing the menu and starting the game. The vibration toggle
 * runs both ways: a press goes to VibratorTool, and its change event comes back to the toggle.
 */
#include "game/ui/MenuUI.h"

#include "engine/Engine.h"
#include "game/ball/ControllBall.h"
#include "game/core/Game.h"
#include "game/platform/VibratorTool.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/UIManager.h"

void MenuUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("StartBtn", StartBtn, "Button");
    b.Bind("Tog_Vibrate", Tog_Vibrate, "Toggle");
}

void MenuUI::Init() {
    if (engine::Button* start = StartBtn.Get()) start->onClick.Subscribe(this, &MenuUI::StartGame);
    if (engine::Toggle* t = Tog_Vibrate.Get()) t->onValueChanged.Subscribe(this, &MenuUI::OnVibrateState);
    // The switch may change on another screen: this toggle follows it.
    if (VibratorTool* v = VibratorTool::Instance()) {
        engine::ObjectRef<MenuUI> self(this);
        // Setting the toggle without notifying keeps this update from going back through
        // OnVibrateState into SetVibatorState.
        v->OnVibatorStateChange.Subscribe([self](bool on) {
            if (MenuUI* ui = self.Get())
                if (engine::Toggle* t = ui->Tog_Vibrate.Get()) t->SetIsOnWithoutNotify(on);
        }, this);
    }
}

void MenuUI::OnVibrateState(bool state) {
    if (VibratorTool* v = VibratorTool::Instance()) v->SetVibatorState(state);
}

void MenuUI::Open() {
    if (engine::Toggle* t = Tog_Vibrate.Get())
        if (const VibratorTool* v = VibratorTool::Instance()) t->SetIsOnWithoutNotify(v->GetVibatorState());
    engine::SceneObject* player = GetScene().Find("/Player");
    // A missing player leaves the reference empty, which also makes Unhook do nothing later.
    _controllBall = player ? player->GetComponent<ControllBall>() : nullptr;
    if (ControllBall* c = _controllBall.Get()) {
        engine::ObjectRef<MenuUI> self(this);
        c->OnPreUpdate = [self] {
            if (MenuUI* m = self.Get()) m->SelfUpdate();
        };
    } else {
        GetEngine().GetLog().Error("MenuUI: the scene has no \"/Player\" with a ControllBall; only the start button starts play");
    }
}

void MenuUI::SelfUpdate() {
    // A press on a GUI object is ignored here, so using the vibration toggle does not start the
    // game.
    if (GetEngine().GetInput().GetMouseButtonDown(0) && !CommonFunction::IsTouchedGUIObjects()) StartGame();
}

// May run several times, from StartGame, Close and OnDestroy; clearing the hook again changes
// nothing. It empties OnPreUpdate whoever set it, so the hook has room for one user at a time.
void MenuUI::Unhook() {
    if (ControllBall* c = _controllBall.Get()) c->OnPreUpdate = nullptr;
}

void MenuUI::StartGame() {
    Unhook();
    if (UIManager* ui = UIManager::Instance()) ui->Close("MenuUI");
    if (Game* game = Game::Instance()) game->StartGame();
}

void MenuUI::Close() { Unhook(); }

void MenuUI::OnDestroy() { Unhook(); }
