#pragma once
// HostAdPlayer: the desktop host's ads as a phone's ad SDK plays them, on game time: which
// full-screen card is up, when it ends, whether the banner is open, and the messages the game
// gets. It draws nothing and knows no scene: HostAdView shows its state. So a headless run and
// a window time every ad alike, frame for frame.
//
// At most one full-screen card at a time:
//
//   rewarded video   ShowRewardVideo(placement): a card counting down `rewardSeconds`, then by
//                    `rewardEnd`:
//                      Success  "ShowAwardVideoCallBack" to "InlandSdk", then "ADClose" to "Main",
//                               in the frame the countdown runs out; the card goes
//                      Close    the viewer closes it half way: "ADClose" only (no reward)
//                      Fail     the video does not play: no card; "ShowAwardVideoFailedCallBack",
//                               then "ADClose", at once
//                    Refused at once with "ShowAwardVideoFailedCallBack" (no card, no "ADClose")
//                    when no video is ready or another card is up, as a phone SDK refuses a
//                    second show.
//   interstitial     ShowInterstitial(type): a card counting down `interstitialSeconds`, then
//                    "ADClose". Refused when another card is up (nothing is sent: the game has
//                    no message for it).
//   close button     PressClose(): the card goes and "ADClose" is sent. A rewarded video closed
//                    before its end grants nothing and reports no failure either: phone SDKs
//                    report an abandoned video as a close without reward. No card: nothing.
//   banner           OpenBanner / CloseBanner, each harmless when already so; PressBanner():
//                    "OnClickBanner" to "Main" (no text) while it is open; it stays open.
//
// "ADClose" carries the closed ad's kind and name ("reward:skip", "interstitial:failed").
// Due times are met at the start of the first frame whose game time reaches them (Advance);
// messages are posted, so the game gets them at the start of a frame like any host answer.

#include "engine/host/IHost.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class HostAdKind { Reward, Interstitial };

// What a rewarded video ends in (the host configuration's "reward_video_result").
enum class RewardVideoEnd { Success, Fail, Close };

std::string_view HostAdKindName(HostAdKind kind);  // "reward", "interstitial"

// The full-screen card that is up.
struct HostAdCard {
    HostAdKind kind = HostAdKind::Reward;
    std::string placement;    // the rewarded video's placement or the interstitial's type
    double shown = 0;         // game time (s) it came up
    double countdownEnd = 0;  // game time (s) the countdown shown runs out
    double endsAt = 0;        // game time (s) the card ends by itself (before countdownEnd on a Close)
    RewardVideoEnd end = RewardVideoEnd::Success;  // what ending by itself sends (rewarded videos)
};

class HostAdPlayer {
public:
    struct Settings {
        bool rewardReady = true;
        double rewardSeconds = 3;        // game time, s
        RewardVideoEnd rewardEnd = RewardVideoEnd::Success;
        double interstitialSeconds = 2;  // game time, s
    };
    // How the player hands the game a message (the host's Post).
    using Poster = std::function<void(engine::HostMessage)>;

    // Where the messages go.
    static constexpr std::string_view kSdkObject = "InlandSdk";
    static constexpr std::string_view kMainObject = "Main";

    HostAdPlayer(Settings settings, Poster post);

    // What a request came to.
    enum class Outcome { Shown, Failed, Refused };
    // `now`: the game time of the frame in progress.
    Outcome ShowRewardVideo(std::string placement, double now);
    Outcome ShowInterstitial(std::string type, double now);
    // Answer whether anything changed.
    bool OpenBanner();
    bool CloseBanner();
    bool PressClose();
    bool PressBanner();

    // Ends what has become due by `now` (the start of a frame).
    void Advance(double now);

    const std::optional<HostAdCard>& Card() const { return _card; }
    // Seconds left on the card's countdown at `now` (0 without a card).
    double Remaining(double now) const;
    // How much of the countdown has run at `now`, 0..1 (1 for a card of no time, 0 without one).
    double Progress(double now) const;
    bool BannerOpen() const { return _banner; }
    const Settings& GetSettings() const { return _settings; }

private:
    void Close();

    Settings _settings;
    Poster _post;
    std::optional<HostAdCard> _card;
    bool _banner = false;
};
