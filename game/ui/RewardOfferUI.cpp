/*
 * Carries the shared flow of the offer screens: InitOffer once, then OpenOffer and CloseOffer
 * around each showing. `_videoPending` ties a reward to the showing that asked for it, because
 * opening and closing both clear it.
 */
#include "game/ui/RewardOfferUI.h"

#include "game/platform/EAdAnaState.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"

void RewardOfferUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_ADGet", Btn_ADGet, "Button");
    b.Bind("Btn_Close", Btn_Close, "Button");
}

void RewardOfferUI::InitOffer(std::string_view delayKey) {
    if (engine::Button* btn = Btn_ADGet.Get()) btn->onClick.Subscribe(this, &RewardOfferUI::BtnEvnt_ADGet);
    if (engine::Button* btn = Btn_Close.Get()) btn->onClick.Subscribe(this, &RewardOfferUI::BtnEvnt_Close);
    _btnDelay = std::make_unique<UIBtnDelay>(Btn_Close ? &Btn_Close->GetObject() : nullptr, delayKey, 0);
}

void RewardOfferUI::OpenOffer() {
    _videoPending = false;
    if (_btnDelay) _btnDelay->Open();
}

void RewardOfferUI::CloseOffer() {
    _videoPending = false;
    if (_btnDelay) _btnDelay->Close();
}

void RewardOfferUI::RequestVideo(AwardAdType placement, std::function<void()> grant) {
    GameAnalyticMgr::AwardVideo(placement, EAdAnaState::clickbtn);
    engine::ObjectRef<RewardOfferUI> self(this);
    // Set before the request, since the condition passed along with it tests this flag.
    _videoPending = true;
    const bool asked = IncentivizedReward::Request(
        placement, true,
        [self, grant = std::move(grant)] {
            // Cleared before `grant`, which may close the screen.
            if (RewardOfferUI* ui = self.Get()) ui->_videoPending = false;
            grant();
        },
        [self] { return self && self->GetObject().ActiveSelf() && self->_videoPending; });
    // A refused request must not leave the offer marked as waiting for a video.
    if (!asked) _videoPending = false;
}
