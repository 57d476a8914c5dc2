#pragma once
// GameADManager: turns ad actions into host operations. It preloads, shows rewarded videos,
// interstitial videos and the banner, fans the host's video results out to listeners, and shows
// the banner again after ads close. It sits on "Main", which receives the host's "ADClose" and
// "OnClickBanner" messages; the video results reach it through the bridge ("InlandSdk").
//
// Every ad is shown only when the host's "includeAD" answers true at that moment. The policy of
// when to show what (and the single entry point for reward buttons) is AdController's.
//
// A rewarded video is "showing" from the moment it is handed to the host until its success,
// its failure, or an ad close without a success. Only a success that ends a showing video is
// passed on: a success message with no video on screen, a second one for the same video, or
// one after the viewer closed the video early grants nothing (it is logged as a warning). An
// early close counts as a failure for the listeners, so no request stays pending for a video
// that will never pay out.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/Scheduler.h"
#include "game/platform/InlandSdkTools.h"

#include <memory>
#include <string>
#include <string_view>

class GameADManager : public engine::Component {
public:
    explicit GameADManager(engine::SceneObject& owner);
    ~GameADManager() override;

    // Seconds after an ad closed before the banner is asked for again.
    static constexpr float kBannerReshowDelay = 5.0f;

    // The recorded manager; else a new one added to "Main"; null without "Main".
    static GameADManager* instance();
    // Whether a manager is recorded (does not create one).
    static bool HasRecorded();

    // Placement of the rewarded video handed to the host last.
    std::string curShowRewardVideoScene;
    // A watched video / a video that brought no reward, with its placement.
    engine::Event<std::string> eventAwardVideoCallBack;
    engine::Event<std::string> eventAwardVideoFailed;

    // The host's "includeAD", asked anew each time.
    bool IncludeAD();
    // The host's "showState" for "incentive_ad_2": rewarded videos are offered.
    bool IncentiveAd();
    // The host's "isReadyRewardVideo"; the placement is not passed on.
    bool HasAwardVideoAD(std::string_view eventtype);

    // The bridge's "Initialize", then the preloads.
    void Initialize();
    void IniAds(bool isgdpr);

    // Shows a rewarded video for `eventtype` when one is ready, else asks the host to load one.
    void PlayAwardVideo(std::string_view eventtype);
    void ShowAwardVideo(std::string_view eventtype);
    // "AD_Finish_<msg>", then eventAwardVideoCallBack(msg).
    void ShowAwardVideoCallBack(const std::string& msg);
    void ShowAwardVideoFailedCallBack(const std::string& msg);
    bool IsRewardVideoShowing() const { return _rewardVideoShowing; }

    void ShowInterstitialVideoAd(std::string_view eventtype);
    void ShowBanner();
    // The shop hides the banner while it is open and shows it again when it closes.
    void SelfHideBanner();
    void SelfShowBanner();
    bool IsSelfHideBanner() const { return _selfHideBanner; }

    // Host messages to "Main".
    void ADClose(std::string_view msg);
    void OnClickBanner();
    // Whether a banner request is waiting for its delay after an ad closed.
    bool IsBannerReshowPending() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnMessage(std::string_view method, std::string_view text) override;

private:
    void OnHostVideoSuccess(std::string text);
    void OnHostVideoFailed(std::string text);
    void HookBridge();

    std::unique_ptr<Scheduler> _mScheduler;
    bool _selfHideBanner = false;
    bool _rewardVideoShowing = false;
    engine::ObjectRef<InlandSdkTools> _bridge;  // the bridge whose results this manager hears
    engine::EventHandle _successHandle;
    engine::EventHandle _failedHandle;
};
