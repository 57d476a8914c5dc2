#pragma once
// DesktopHost: the stand-in for the Android activity on desktop and headless runs.
//
// Remote configuration values and feature switches come from a JSON file (--host-config):
//   {"config_int": {"adReviveLag": 3}, "config_bool": {"freeKeyPlus": false}, "include_ad": true,
//    "show_state": {"incentive_ad_2": true}, "reward_video_ready": true, "reward_video_seconds": 0,
//    "channel": "", "show_market": true}
// Missing entries answer 0, false or the empty text, so the game's defaults apply.
//
// A rewarded video "plays" for reward_video_seconds of game time: the success message
// "ShowAwardVideoCallBack" reaches "InlandSdk" at the start of the first frame at or after that
// time (the next frame when 0). When no video is ready, "ShowAwardVideoFailedCallBack" comes
// instead. Analytics events ("CustomEvent", "CustomEventMap", "OnUnlockStage") go to the log
// and, as JSON Lines, to --analytics-log. Every call and every delivered message can be written
// to --host-log, one JSON object per line. "exit" ends the app.
//
// A call to a method the game's bridge does not know, or with arguments of the wrong number or
// kind, is answered with nothing and logged as a warning: it is a fault in the game's code.

#include "engine/core/Result.h"
#include "engine/host/IHost.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

struct DesktopHostConfig {
    std::map<std::string, int, std::less<>> configInt;
    std::map<std::string, bool, std::less<>> configBool;
    std::map<std::string, bool, std::less<>> showState;
    bool includeAd = false;
    bool rewardVideoReady = false;
    double rewardVideoSeconds = 0;  // seconds of game time a rewarded video takes, 0..3600
    std::string channel;
    bool showMarket = false;

    // Parses the --host-config text; an error names `source`, the line and the reason.
    static engine::Result<DesktopHostConfig> Parse(std::string_view text, std::string_view source);
    // Reads and parses the file.
    static engine::Result<DesktopHostConfig> Load(const std::string& path);
};

class DesktopHost : public engine::IHost {
public:
    DesktopHost(DesktopHostConfig config, engine::Log& log, std::function<void()> onExit);

    // JSON Lines outputs; an empty path writes nothing. The error names the file when it
    // cannot be opened for writing.
    engine::Status OpenHostLog(const std::string& path);
    engine::Status OpenAnalyticsLog(const std::string& path);

    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override;
    void OnFrameBegin(std::uint64_t frame, double time) override;
    void OnDelivered(const engine::HostMessage& message, bool delivered) override;

    const DesktopHostConfig& Config() const { return _config; }
    // Rewarded videos "playing" now.
    std::size_t PendingVideos() const { return _pending.size(); }

private:
    void WriteLine(std::ofstream& out, const nlohmann::ordered_json& line);
    void Analytics(std::string_view method, const std::vector<engine::HostValue>& args);
    void CheckArguments(std::string_view method, const std::vector<engine::HostValue>& args);

    struct PendingVideo {
        std::string placement;
        double due;  // game time, seconds
    };

    DesktopHostConfig _config;
    engine::Log& _log;
    std::function<void()> _onExit;
    std::ofstream _hostLog;
    std::ofstream _analyticsLog;
    std::vector<PendingVideo> _pending;
    std::uint64_t _frame = 0;  // the frame in progress; 0 before the first
    double _time = 0;          // its game time
};

// A host value as JSON for the logs (nothing is null).
nlohmann::json HostValueToJson(const engine::HostValue& v);
