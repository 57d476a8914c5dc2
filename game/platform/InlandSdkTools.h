#pragma once
// InlandSdkTools: the game's only gateway to the platform host (on Android, the activity and its
// publishing SDK). Every operation is one host call by method name, its answer returned as the
// host gives it; the host answers asynchronous results with messages to the object "InlandSdk".
//
// The bridge adds no checks of its own: an answer the host does not give (an offline build, a
// wrongly typed value) reads as false, 0 or the empty text, and the callers' defaults apply.
//
// Sections: lookup · host operations · date functions · host messages.

#include "engine/core/Event.h"
#include "engine/host/IHost.h"
#include "engine/scene/Component.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class InlandSdkTools : public engine::Component {
public:
    using engine::Component::Component;

    // Name of the bridge's object: where the host's messages go.
    static constexpr std::string_view kObjectName = "InlandSdk";
    // Log lines of the nickname check (followed by the host's text).
    static constexpr std::string_view kSensitiveWordsSuccess = "文字判断成功";
    static constexpr std::string_view kSensitiveWordsFailed = "文字判断失败";

    // --- lookup ----------------------------------------------------------------------------
    // The recorded bridge; else the first one found in the scene; else a new object
    // "InlandSdk" carrying one, under "Main" when that exists (else a root object, which the
    // single game scene keeps for the whole run). Null only when no engine is running.
    static InlandSdkTools* instance();

    // Records itself as the instance (when none is recorded yet) and calls "Initialize".
    void Awake() override;
    void OnDestroy() override;

    // --- host operations (host method in quotes) --------------------------------------------
    void Initialize();                                      // "Initialize"
    int GetConfigInt(std::string_view key);                 // "GetConfigInt"; 0: not set
    // The host's count or level setting `key` of the running bridge; 0 (not set), no bridge, or
    // a negative answer (logged, naming `owner`) give `defaultValue`.
    static int PositiveConfigInt(std::string_view key, int defaultValue, std::string_view owner);
    bool GetConfigBoolean(std::string_view key);            // "GetConfigBoolean"
    bool IncludeAD();                                       // "includeAD"
    bool ShowState(std::string_view key);                   // "showState"
    bool IsReadyRewardVideo();                              // "isReadyRewardVideo"
    void LoadRewardVideo();                                 // "loadRewardVideo"
    void ShowRewardVideoAD(std::string_view placement);     // "showRewardVideoAD"
    void LoadInterstitial();                                // "loadInterstitial"
    void LoadInterstitialVideoAd();                         // "loadInterstitialVideoAd"
    void LoadAndShowInterstitialVideoAd(std::string_view type);  // "loadAndShowInterstitialVideoAd"
    // "openBannerADBottom", or "openBannerADTop" when `top` (the game never asks for it).
    void OpenBannerAD(std::string_view placement, bool top = false);
    void CloseBannerAD();                                   // "closeBannerAD"
    void CustomEvent(std::string_view eventName);           // "CustomEvent"
    void CustomEventMap(std::string_view eventName, std::string_view key, std::string_view value);  // "CustomEventMap"
    void OnUnlockStage(std::string_view stage);             // "OnUnlockStage"
    std::string GetChannelName();                           // "getChannelName"
    void LeisureGameSubject();                              // "LeisureGameSubject"
    bool ShowMarket();                                      // "showMarket"
    void GotoMarket();                                      // "gotoMarket"
    void ShowUserCenter();                                  // "showUserCenter"
    // "exit": the back key was pressed (the caller has saved the store first).
    void ExitSDK();

    // --- date functions (no game code calls them) -------------------------------------------
    using DateTime = std::chrono::system_clock::time_point;
    // Asks the host's "getStandardTime" (milliseconds since 1970-01-01 UTC, as an int or as
    // decimal text, since a count of today does not fit 32 bits) and keeps it in curdateTime.
    // An answer that is no such count is logged and leaves curdateTime at the epoch.
    DateTime GetStandardTime();
    // A count of milliseconds since 1970-01-01 UTC as a date and time.
    static DateTime dtVal2Bcd(std::int64_t ms);
    // Whole seconds from 1970-01-01 UTC to `dt`; a date before 1970 is logged and answers 0.
    std::uint64_t GetDateTime(DateTime dt);
    // The device's clock now (the engine's wall clock, which a host may have set).
    static DateTime NowTime();

    DateTime curdateTime{};

    // --- host messages ---------------------------------------------------------------------
    // "ShowAwardVideoCallBack": a rewarded video was watched. The advertising manager listens
    // and reports success for the placement it showed last (the text is the host's own and
    // carries no meaning for the game).
    engine::Event<std::string> OnAwardVideoCallBack;
    // "ShowAwardVideoFailedCallBack": the video failed.
    engine::Event<std::string> OnAwardVideoFailedCallBack;

    void OnMessage(std::string_view method, std::string_view text) override;

private:
    engine::HostValue CallHost(std::string_view method, std::vector<engine::HostValue> args = {});
};
