#pragma once
// IHost: the platform around the game (on Android, the activity and its publishing SDK).
//
// The game calls the host by method name with int, bool or text arguments and gets an int,
// bool or text answer (or nothing). The host answers later by messages: a method name and one
// text, addressed to a scene object ("InlandSdk" unless said otherwise). Messages may be
// posted from any thread; the engine delivers them on the main thread at the start of a frame,
// to every component of the addressed object (Component::OnMessage).

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using HostValue = std::variant<std::monostate, int, bool, std::string>;

// The platform's current activity (on Android the object the plugins are made with; elsewhere
// it stands for the window the game runs in).
struct PluginActivity {
    bool operator==(const PluginActivity&) const = default;
};
// An argument of a plugin call: the Android plugins take ints, 64-bit ints, floats, texts and
// the activity, each passed as its own Java type.
using PluginArg = std::variant<int, std::int64_t, float, std::string, PluginActivity>;

struct HostMessage {
    std::string method;
    std::string text;
    std::string to = "InlandSdk";
};

class IHost {
public:
    virtual ~IHost() = default;

    // A call into the platform. Unknown methods answer nothing (std::monostate).
    virtual HostValue Call(std::string_view method, const std::vector<HostValue>& args) = 0;

    // A call on one of the maker's device plugins, by its Android class name and method name
    // ("<init>" makes the plugin object, a static method is called by its name). A platform
    // without the plugin answers nothing.
    virtual HostValue CallPlugin(std::string_view /*pluginClass*/, std::string_view /*method*/,
                                 const std::vector<PluginArg>& /*args*/) {
        return {};
    }

    // Called by the engine at the start of every frame, once the frame's number (from 1) and
    // game time (seconds) are set and before the messages are taken: a host may post what has
    // become due.
    virtual void OnFrameBegin(std::uint64_t /*frame*/, double /*time*/) {}
    // Called by the engine for every message it took, after handing it on; `delivered` is false
    // when no active object of that name was found.
    virtual void OnDelivered(const HostMessage& /*message*/, bool /*delivered*/) {}

    // Messages for the game; thread-safe.
    void Post(HostMessage message) {
        std::lock_guard lock(_mutex);
        _inbox.push_back(std::move(message));
    }
    // Taken by the engine on the main thread, oldest first.
    std::vector<HostMessage> TakeMessages() {
        std::lock_guard lock(_mutex);
        return std::exchange(_inbox, {});
    }

private:
    std::mutex _mutex;
    std::vector<HostMessage> _inbox;
};

// Readers of answers: a missing or differently typed answer gives the fallback.
inline int HostInt(const HostValue& v, int fallback = 0) {
    return std::holds_alternative<int>(v) ? std::get<int>(v) : fallback;
}
inline bool HostBool(const HostValue& v, bool fallback = false) {
    return std::holds_alternative<bool>(v) ? std::get<bool>(v) : fallback;
}
inline std::string HostText(const HostValue& v, std::string fallback = {}) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : fallback;
}

// The host of a build with no platform around it: answers every call with nothing (so the
// game's defaults apply) and keeps a record of the calls.
class OfflineHost : public IHost {
public:
    struct CallRecord {
        std::string method;
        std::vector<HostValue> args;
    };
    struct PluginCallRecord {
        std::string pluginClass;
        std::string method;
        std::vector<PluginArg> args;
    };
    HostValue Call(std::string_view method, const std::vector<HostValue>& args) override {
        _calls.push_back({std::string(method), args});
        return {};
    }
    HostValue CallPlugin(std::string_view pluginClass, std::string_view method,
                         const std::vector<PluginArg>& args) override {
        _pluginCalls.push_back({std::string(pluginClass), std::string(method), args});
        return {};
    }
    const std::vector<CallRecord>& Calls() const { return _calls; }
    const std::vector<PluginCallRecord>& PluginCalls() const { return _pluginCalls; }

private:
    std::vector<CallRecord> _calls;
    std::vector<PluginCallRecord> _pluginCalls;
};

}  // namespace engine
