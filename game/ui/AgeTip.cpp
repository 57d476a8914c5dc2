/*
 * Connects the Button on the same object to opening the age-tip screen; without a Button it logs
 * an error and the press does nothing.
 */
#include "game/ui/AgeTip.h"

#include "engine/Engine.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIManager.h"

void AgeTip::Awake() {
    if (engine::Button* b = GetComponent<engine::Button>())
        b->onClick.Subscribe(this, &AgeTip::OnClick_AgeTip);
    else
        GetEngine().GetLog().Error("AgeTip on '{}': the object has no Button to press", GetObject().Name());
}

void AgeTip::OnClick_AgeTip() {
    if (UIManager* ui = UIManager::Instance()) ui->Open("AgeTipUI");
}
