#pragma once
// RewardOfferUI: what the reward offer screens share (the lucky box, the challenge, the
// surprise skin): a video button that takes the offer and a "no thanks" button shown after the
// host's delay. The video's reward is given one frame after a watched video of the screen's own
// placement, and only while the screen is still open: a video closed early, a stray callback,
// or one that arrives after the screen closed gives nothing.

#include "engine/Engine.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/platform/AwardAdType.h"
#include "game/platform/ESkinType.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIBtnDelay.h"

#include <functional>
#include <memory>
#include <string_view>

class SkinDataBase;

// The skin handed to an offer screen before it opens (one per screen class and engine).
struct HandedSkin {
    ESkinType type = ESkinType::Ball;
    const SkinDataBase* data = nullptr;
};
template <typename Screen> HandedSkin& HandedSkinOf() {
    struct Slot {
        HandedSkin skin;
    };
    return engine::Engine::Current()->GetSingletons().Get<Slot>().skin;
}

class RewardOfferUI : public UIBase {
public:
    using UIBase::UIBase;

    engine::ObjectRef<engine::Button> Btn_ADGet, Btn_Close;

    void BindWidgets(engine::WidgetBinder& b) override;
    void OnDestroy() override { _btnDelay.reset(); }

    // The video was asked for and its reward not yet given (or refused).
    bool VideoPending() const { return _videoPending; }

protected:
    // Binds both buttons (to BtnEvnt_ADGet and BtnEvnt_Close) and makes the delayed close
    // button from the host value `delayKey`.
    void InitOffer(std::string_view delayKey);
    void OpenOffer();
    void CloseOffer();
    virtual void BtnEvnt_ADGet() = 0;
    virtual void BtnEvnt_Close() = 0;
    // Asks for the video of `placement`; `grant` runs one frame after it was watched.
    void RequestVideo(AwardAdType placement, std::function<void()> grant);

private:
    std::unique_ptr<UIBtnDelay> _btnDelay;
    bool _videoPending = false;
};
