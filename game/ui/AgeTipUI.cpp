/*
 * Binds the close button, then subscribes to it in Init, so binding has to come first; a press
 * closes the screen by name.
 */
#include "game/ui/AgeTipUI.h"

#include "game/ui/UIManager.h"

void AgeTipUI::BindWidgets(engine::WidgetBinder& b) { b.Bind("Btn_BtnClose", Btn_BtnClose, "Button"); }

void AgeTipUI::Init() {
    if (engine::Button* b = Btn_BtnClose.Get()) b->onClick.Subscribe(this, &AgeTipUI::BtnEvnt_Close);
}

void AgeTipUI::BtnEvnt_Close() {
    if (UIManager* ui = UIManager::Instance()) ui->Close("AgeTipUI");
}
