#pragma once
// A host for the advertising tests: answers configuration values by key and the ad questions
// from its fields, records every call, and lets the test play the host's part of a video
// (success, failure, an early close) by posting the messages a phone's host would.

#include "engine/host/IHost.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class AdTestHost : public engine::IHost {
public:
    struct Record {
        std::string method;
        std::vector<std::string> args;  // texts; other values as ""
    };

    std::map<std::string, int, std::less<>> configInt;
    std::map<std::string, bool, std::less<>> configBool;
    bool includeAd = true;
    bool incentiveAd = true;
    bool videoReady = true;
    std::string channel;
    bool showMarket = false;
    std::vector<Record> calls;
    // The device plugins' calls; "loadSound" answers ids from 1, as the plugin does.
    struct PluginRecord {
        std::string plugin;
        std::string method;
        std::vector<engine::PluginArg> args;
    };
    std::vector<PluginRecord> pluginCalls;
    int loadedSounds = 0;

    engine::HostValue CallPlugin(std::string_view plugin, std::string_view method,
                                 const std::vector<engine::PluginArg>& args) override {
        pluginCalls.push_back({std::string(plugin), std::string(method), args});
        if (method == "loadSound") return ++loadedSounds;
        return {};
    }
    int PluginCount(std::string_view method, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < pluginCalls.size(); ++i) n += pluginCalls[i].method == method;
        return n;
    }

    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override {
        Record c{std::string(method), {}};
        for (const auto& a : args) c.args.push_back(engine::HostText(a));
        calls.push_back(c);
        const std::string key = c.args.empty() ? "" : c.args[0];
        if (method == "GetConfigInt") return configInt.contains(key) ? configInt.at(key) : 0;
        if (method == "GetConfigBoolean") return configBool.contains(key) && configBool.at(key);
        if (method == "includeAD") return includeAd;
        if (method == "showState") return key == "incentive_ad_2" && incentiveAd;
        if (method == "isReadyRewardVideo") return videoReady;
        if (method == "getChannelName") return channel;
        if (method == "showMarket") return showMarket;
        return {};
    }

    // The host's side of a video: watched to the end, failed, or closed early.
    void Watched() {
        Post({"ShowAwardVideoCallBack", ""});
        Post({"ADClose", "reward", "Main"});
    }
    void Failed() {
        Post({"ShowAwardVideoFailedCallBack", ""});
        Post({"ADClose", "reward", "Main"});
    }
    void ClosedEarly() { Post({"ADClose", "reward", "Main"}); }

    // Calls of `method` (with its first argument when given), counted from call `from` on.
    int Count(std::string_view method, std::string_view arg = {}, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].method == method && (arg.empty() || (!calls[i].args.empty() && calls[i].args[0] == arg))) ++n;
        return n;
    }
    bool Sent(std::string_view event) const { return Count("CustomEvent", event) > 0; }
    // The analytics events ("CustomEvent" names) in the order sent.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.method == "CustomEvent" && !c.args.empty()) out.push_back(c.args[0]);
        return out;
    }
};

}  // namespace testing_support
