/*
 * Keeps at most one full-screen card and a banner flag, and turns requests, presses and passing
 * game time into posted messages. A shown card gets its end times fixed at once. Advance compares
 * them with the frame's time, and both it and PressClose finish the card through Close. Remaining
 * and Progress only read the card, so asking them changes nothing.
 */
#include "app/HostAdPlayer.h"

#include <algorithm>
#include <utility>

namespace {

// Frame times summed in steps of 1/60 s must not miss an exact due time.
constexpr double kDueTolerance = 1e-9;

}  // namespace

std::string_view HostAdKindName(HostAdKind kind) {
    return kind == HostAdKind::Reward ? "reward" : "interstitial";
}

HostAdPlayer::HostAdPlayer(Settings settings, Poster post) : _settings(settings), _post(std::move(post)) {}

HostAdPlayer::Outcome HostAdPlayer::ShowRewardVideo(std::string placement, double now) {
    const engine::HostMessage failed{"ShowAwardVideoFailedCallBack", "", std::string(kSdkObject)};
    if (!_settings.rewardReady || _card) {
        _post(failed);
        return Outcome::Refused;
    }
    if (_settings.rewardEnd == RewardVideoEnd::Fail) {
        _post(failed);
        _post({"ADClose", "reward:" + placement, std::string(kMainObject)});
        return Outcome::Failed;
    }
    HostAdCard card;
    card.kind = HostAdKind::Reward;
    card.placement = std::move(placement);
    card.shown = now;
    card.countdownEnd = now + _settings.rewardSeconds;
    card.end = _settings.rewardEnd;
    // Shown at 10 with 3 s to run, countdownEnd is 13; a Close result ends the card at 11.5, with
    // 1.5 s still on the countdown.
    card.endsAt = card.end == RewardVideoEnd::Close ? now + 0.5 * _settings.rewardSeconds : card.countdownEnd;
    _card = std::move(card);
    return Outcome::Shown;
}

HostAdPlayer::Outcome HostAdPlayer::ShowInterstitial(std::string type, double now) {
    if (_card) return Outcome::Refused;
    HostAdCard card;
    card.kind = HostAdKind::Interstitial;
    card.placement = std::move(type);
    card.shown = now;
    card.countdownEnd = card.endsAt = now + _settings.interstitialSeconds;
    _card = std::move(card);
    return Outcome::Shown;
}

bool HostAdPlayer::OpenBanner() { return !std::exchange(_banner, true); }

bool HostAdPlayer::CloseBanner() { return std::exchange(_banner, false); }

bool HostAdPlayer::PressClose() {
    if (!_card) return false;
    Close();
    return true;
}

bool HostAdPlayer::PressBanner() {
    if (!_banner) return false;
    _post({"OnClickBanner", "", std::string(kMainObject)});
    return true;
}

void HostAdPlayer::Advance(double now) {
    if (!_card || _card->endsAt > now + kDueTolerance) return;
    // Must come before Close, which empties `_card`.
    if (_card->kind == HostAdKind::Reward && _card->end == RewardVideoEnd::Success)
        _post({"ShowAwardVideoCallBack", "", std::string(kSdkObject)});
    Close();
}

double HostAdPlayer::Remaining(double now) const {
    return _card ? std::max(0.0, _card->countdownEnd - now) : 0.0;
}

double HostAdPlayer::Progress(double now) const {
    if (!_card) return 0;
    const double length = _card->countdownEnd - _card->shown;
    // The test guards the division when the configured length is 0.
    return length > 0 ? std::clamp((now - _card->shown) / length, 0.0, 1.0) : 1.0;
}

// Needs a card: both callers test `_card` first. It is emptied before the message is posted, so a
// poster that calls back in finds no card up.
void HostAdPlayer::Close() {
    const HostAdCard card = std::move(*_card);
    _card.reset();
    _post({"ADClose", std::string(HostAdKindName(card.kind)) + ":" + card.placement, std::string(kMainObject)});
}
