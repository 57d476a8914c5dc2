#include "game/ui/RewardBtnColor.h"

#include "engine/Engine.h"
#include "game/platform/AdController.h"

void RewardBtnColor::Awake() {
    Btn = GetComponent<engine::Button>();
    BtnImage = GetComponent<engine::Image>();
}

void RewardBtnColor::SetColor() {
    engine::Image* img = BtnImage.Get();
    if (!img) return;
    AdController* ads = AdController::Instance();
    const bool ready = ads && ads->IsIncentivizedAdReady(AwardAdType::skip);
    img->SetColor(ready ? kReady : kNotReady);
}
