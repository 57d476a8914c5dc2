#pragma once
// DesktopHost: the stand-in for the Android activity on desktop and headless runs.
//
// Remote configuration values and feature switches come from a JSON file (--host-config):
//   {"config_int": {"adReviveLag": 3}, "config_bool": {"freeKeyPlus": false}, "include_ad": true,
//    "show_state": {"incentive_ad_2": true}, "reward_video_ready": true, "reward_video_seconds": 3,
//    "reward_video_result": "success", "interstitial_seconds": 2, "channel": "", "show_market": true,
//    "now": "2027-01-02T23:59:50"}
// Without a file (and for every key a file leaves out) a player can use every video button: ads
// are included, "showState" answers true for "incentive_ad_2" (false for any other key not set),
// a rewarded video is ready, lasts 3 s and is watched to the end, an interstitial lasts 2 s.
// Remote values not set answer 0 or false, so the game's defaults apply. The whole list with
// types and meanings is docs/command-line.md.
//
// Ads play as on a phone (HostAdPlayer has the rules, HostAdView the looks): a rewarded video
// ("showRewardVideoAD") is a full-screen card with its placement, a countdown and a close button;
// when the countdown runs out "ShowAwardVideoCallBack" reaches "InlandSdk" and "ADClose" reaches
// "Main"; closed early, only "ADClose" comes. An interstitial ("loadAndShowInterstitialVideoAd")
// is a shorter card, then "ADClose". The banner ("openBannerADBottom", "closeBannerAD") is a strip
// along the bottom; a press on it sends "OnClickBanner" to "Main". Everything runs on game time,
// so a headless run times ads exactly as a window does. The card and the banner are widgets of the
// root object "HostAd", made the first time one shows.
//
// Analytics events ("CustomEvent", "CustomEventMap", "OnUnlockStage") go to the log and, as JSON
// Lines, to --analytics-log. Every call and every delivered message can be written to --host-log,
// one JSON object per line. "exit" ends the app.
//
// The maker's device plugins are played here (CallPlugin): the sound plugin
// ("com.plugins.plexa.vibrator.AudioCenter") on the engine's audio ("loadSound" of "name.type"
// loads "Sound/name", "playSound" plays it), the vibration plugin
// ("com.plugins.plexa.vibrator.VibratorActivity", "StartShock") as a short shake of the view
// when there is a window. Each plugin call is a line of the host log with "plugin" set.
//
// A call to a method the game's bridge does not know, or with arguments of the wrong number or
// kind, is answered with nothing and logged as a warning: it is a fault in the game's code.

#include "app/HostAdPlayer.h"
#include "app/JsonLinesFile.h"
#include "engine/core/Result.h"
#include "engine/host/IHost.h"
#include "engine/scene/ObjectRef.h"
#include "engine/time/LocalDateTime.h"

#include <glm/vec3.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Log;
class SceneObject;
}  // namespace engine

class HostAdView;

struct DesktopHostConfig {
    std::map<std::string, int, std::less<>> configInt;
    std::map<std::string, bool, std::less<>> configBool;
    std::map<std::string, bool, std::less<>> showState{{"incentive_ad_2", true}};
    bool includeAd = true;
    bool rewardVideoReady = true;
    double rewardVideoSeconds = 3;  // seconds of game time a rewarded video takes, 0..3600
    RewardVideoEnd rewardVideoResult = RewardVideoEnd::Success;
    double interstitialSeconds = 2;  // seconds of game time an interstitial video takes, 0..3600
    std::string channel;
    bool showMarket = false;
    // The device's date and time the run starts at ("now"); none: the device's clock.
    std::optional<engine::LocalDateTime> now;
    // The object it was read from (a recording keeps it); null for the defaults.
    nlohmann::json answers;

    // The ad player's part of it.
    HostAdPlayer::Settings AdSettings() const;

    // Parses the --host-config text; an error names `source`, the line and the reason.
    static engine::Result<DesktopHostConfig> Parse(std::string_view text, std::string_view source);
    // Reads and parses the file.
    static engine::Result<DesktopHostConfig> Load(const std::string& path);
};

class DesktopHost : public engine::IHost {
public:
    // `engine` is the one the host is installed in: the ads' widgets go into its scene.
    DesktopHost(DesktopHostConfig config, engine::Engine& engine, std::function<void()> onExit);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // JSON Lines outputs; an empty path writes nothing. The error names the file when it
    // cannot be opened for writing.
    engine::Status OpenHostLog(const std::string& path);
    engine::Status OpenAnalyticsLog(const std::string& path);
    // The first line of either log that could not be written (the file and the reason); ok
    // while none. The app reports it and ends the run with exit code 1.
    engine::Status OutputFailure() const;

    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override;
    engine::HostValue CallPlugin(std::string_view pluginClass, std::string_view method,
                                 const std::vector<engine::PluginArg>& args) override;

    static constexpr std::string_view kAudioPlugin = "com.plugins.plexa.vibrator.AudioCenter";
    static constexpr std::string_view kVibratorPlugin = "com.plugins.plexa.vibrator.VibratorActivity";
    // How long a vibration shakes the view (seconds of game time) and how far (world units).
    static constexpr double kShakeSeconds = 0.12;
    static constexpr float kShakeDistance = 0.06f;
    // The view's shake: put on the main camera after a frame has run (before it is drawn) and
    // taken off before the next one runs, so the game never sees the camera moved.
    void ShakeView();
    void SettleView();
    // Game time until which the view shakes (0: never shaken).
    double ShakeUntil() const { return _shakeUntil; }
    void OnFrameBegin(std::uint64_t frame, double time) override;
    void OnDelivered(const engine::HostMessage& message, bool delivered) override;

    // A call made as the next frame begins, once its number and time are set and before its
    // messages are taken (a script's "call"): what it answers at once arrives in that frame.
    void QueueCall(std::string method, std::vector<engine::HostValue> args);

    const DesktopHostConfig& Config() const { return _config; }
    // The ads as they stand: the card that is up, the banner.
    const HostAdPlayer& Ads() const { return _ads; }
    // Their widgets; null until the first ad or banner shows.
    HostAdView* View() const;

private:
    struct QueuedCall {
        std::string method;
        std::vector<engine::HostValue> args;
    };

    void WriteLine(JsonLinesFile& out, const nlohmann::ordered_json& line);
    void Analytics(std::string_view method, const std::vector<engine::HostValue>& args);
    void CheckArguments(std::string_view method, const std::vector<engine::HostValue>& args);
    void Ad(std::string_view method, const std::string& name);
    // Brings the widgets in step with the ads (making them when first needed).
    void SyncView();
    void OnClosePressed();
    void OnBannerPressed();

    DesktopHostConfig _config;
    engine::Engine& _engine;
    engine::Log& _log;
    std::function<void()> _onExit;
    JsonLinesFile _hostLog{"the host log"};
    JsonLinesFile _analyticsLog{"the analytics log"};
    HostAdPlayer _ads;
    engine::ObjectRef<HostAdView> _view;
    std::vector<QueuedCall> _queuedCalls;
    // The sound plugin's loaded effects: id (from 1) to name, and name to id.
    std::vector<std::string> _soundNames;
    std::map<std::string, int, std::less<>> _soundIds;
    double _shakeUntil = 0;
    engine::ObjectRef<engine::SceneObject> _shaken;  // the camera object moved now, if any
    glm::vec3 _shakeOffset{0};
    glm::vec3 _unshakenAt{0};  // where the shaken camera stood: it goes back exactly there
    std::uint64_t _frame = 0;  // the frame in progress; 0 before the first
    double _time = 0;          // its game time
};

// A host value as JSON for the logs (nothing is null).
nlohmann::json HostValueToJson(const engine::HostValue& v);
// A plugin argument as JSON for the log (the activity is the text "activity").
nlohmann::json PluginArgToJson(const engine::PluginArg& v);
