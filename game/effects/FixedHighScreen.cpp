/*
 * Shifts the rectangle once, at start, by comparing screen height with width. A 1080 x 2400 screen
 * gives 2.22 and moves; 1000 x 2000 gives exactly 2 and stays.
 */
#include "game/effects/FixedHighScreen.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

void FixedHighScreen::Start() {
    const auto& in = GetEngine().GetInput();
    // Guards the division below.
    if (in.ScreenWidth() <= 0) return;
    const float ratio = static_cast<float>(in.ScreenHeight()) / static_cast<float>(in.ScreenWidth());
    if (ratio <= kTallRatio) return;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        GetEngine().GetLog().Error("FixedHighScreen on {}: the object has no RectTransform", GetObject().Path());
        return;
    }
    rect->SetAnchoredPosition(rect->AnchoredPosition() + engine::Vector2(0, -kShift));
}
