/*
 * Looks up the button's image in Awake; SetColor then picks one of two tints from the host's
 * answer, with not ready as the fallback.
 */
#include "game/ui/RewardBtnColor.h"

#include "engine/Engine.h"

void RewardBtnColor::Awake() {
    Btn = GetComponent<engine::Button>();
    BtnImage = GetComponent<engine::Image>();
}

void RewardBtnColor::SetColor() {
    engine::Image* img = BtnImage.Get();
    if (!img) return;
    const bool ready = engine::HostBool(GetEngine().GetHost().Call("isReadyRewardVideo", {}), false);
    img->SetColor(ready ? kReady : kNotReady);
}
