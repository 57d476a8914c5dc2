#pragma once
// RewardBtnColor: on a rewarded-video button, shows the button's image in its own colour when a
// video is ready for the "skip" placement and greyed (each channel halved) when not, each time
// the button becomes active (not while it stays active). The layout's colour is the "ready" one:
// our buttons are coloured shapes, not white sprites, so the tint multiplies it.
//
// Readiness is the host's answer to "isReadyRewardVideo" until the advertising controller
// lands and answers for the placement.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

class RewardBtnColor : public engine::Component {
public:
    using engine::Component::Component;
    static constexpr engine::Color kReady{1, 1, 1, 1};
    static constexpr engine::Color kNotReady{0.5f, 0.5f, 0.5f, 1};

    engine::ObjectRef<engine::Button> Btn;
    engine::ObjectRef<engine::Image> BtnImage;

    void Awake() override;
    void OnEnable() override { SetColor(); }
    void SetColor();

private:
    engine::Color _readyColor = kReady;  // the image's colour as laid out
};
