#pragma once
// AdController: the advertising policy on top of GameADManager. It starts the banner, follows
// a won or lost level with an interstitial video now and then, and is the single entry point
// through which every reward button of the game asks for a rewarded video.
//
// Rewarded videos: a requester calls ShowIncentivizedAd with its placement and a callback. When
// the video has been watched the callback gets the placement's name; it checks the name and
// applies its reward one frame later. One request is pending at a time (a later request
// replaces it), and one success serves one request. A video that fails, or that the viewer
// closes before the end, ends its request with nothing granted, so a stray success message
// later cannot reward a requester whose video was abandoned.
//
// Policy values come from the host once, at Initialize ("adSuccessLimit", "adFailedLimit",
// "adMainLimit", "adSuccessCountdown", "adFailedFrequency", "successPlus").

#include "engine/core/Event.h"
#include "game/core/LevelID.h"
#include "game/core/MonoSingleton.h"
#include "game/platform/AwardAdType.h"
#include "game/platform/GameADManager.h"
#include "game/platform/InterstitialVideoAdType.h"

#include <functional>
#include <optional>
#include <string>

class LevelManager;

class AdController : public MonoSingleton<AdController> {
public:
    using MonoSingleton<AdController>::MonoSingleton;
    ~AdController() override;

    using IncentivizedCallback = std::function<void(const std::string&)>;

    // Start-up, once, after the first level is loaded.
    void Initialize();
    bool IsInitialized() const { return _initialized; }

    // Banner start after a won normal level (and once at Initialize).
    void OnNorLvSuccess(LevelID id);
    // The success cooldown, once a second.
    void UpdateSeconds();
    // After a won normal level when no reward window takes over.
    void ShowSuccessAD(LevelID lv);
    // Failure interstitial, both modes.
    void OnLevelFailed(LevelID lv);
    void ShowInterstitialVideoAd(InterstitialVideoAdType type);

    void ShowBannerAd();
    void HideBannerAd() {}
    void DestroyBannerAd() {}

    bool IsIncentivizedAdReady(AwardAdType type);
    // The rewarded-video request: false (with the hint "广告尚在准备中" when `needTip`) when no
    // video is ready; else the callback is pending and the video asked for.
    bool ShowIncentivizedAd(IncentivizedCallback showedCallback, AwardAdType type, bool needTip);
    void IncentivizedAdCallback(std::string eventtype);

    // What is pending, for the trace and tests: the placement of the pending request.
    const std::optional<AwardAdType>& PendingPlacement() const { return _pendingType; }
    bool SuccessAdCanShow() const { return _successAdCanShow; }
    int SuccessAdTimer() const { return _successAdTimer; }
    int FailedCounter() const { return _failedCounter; }
    bool BannerStarted() const { return _showBanner; }

private:
    void IncentivizedAdFailed(std::string eventtype);
    void ClearPending();
    void RegisterTraceFields();

    IncentivizedCallback _onIncentivizedAdCallback;
    std::optional<AwardAdType> _pendingType;
    int _successAdInterval = 60;
    int _successAdTimer = 0;
    bool _successAdCanShow = true;
    int _openLv_SuccessAD = 1;
    int _openLv_FailedAD = 1;
    int _openLv_BannerAD = 1;
    int _failedCountToShow = 1;
    int _failedCounter = 0;
    bool _forceShowAD = false;
    LevelID _lastFailedID{0, 0};
    bool _showBanner = false;
    bool _initialized = false;
    engine::ObjectRef<LevelManager> _lvManager;
    engine::ObjectRef<GameADManager> _ads;
    engine::EventHandle _norSuccessHandle, _failedHandle;
    engine::EventHandle _videoSuccessHandle, _videoFailedHandle;
    bool _videoSuccessSubscribed = false;
};
