/*
 * Tints a video button by ad readiness, multiplying from the colour saved in Awake so that
 * repeated calls do not darken it further.
 */
#include "game/ui/RewardBtnColor.h"

#include "engine/Engine.h"
#include "game/platform/AdController.h"

void RewardBtnColor::Awake() {
    Btn = GetComponent<engine::Button>();
    BtnImage = GetComponent<engine::Image>();
    if (const engine::Image* img = BtnImage.Get()) _readyColor = img->GetColor();
}

void RewardBtnColor::SetColor() {
    engine::Image* img = BtnImage.Get();
    if (!img) return;
    AdController* ads = AdController::Instance();
    const bool ready = ads && ads->IsIncentivizedAdReady(AwardAdType::skip);
    const engine::Color tint = ready ? kReady : kNotReady;
    // A red of 0.8 becomes 0.4 when no video is ready; alpha keeps its value, as both tints have
    // alpha 1.
    img->SetColor({_readyColor.r * tint.r, _readyColor.g * tint.g, _readyColor.b * tint.b, _readyColor.a * tint.a});
}
