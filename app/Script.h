#pragma once
// Script: scripted input for --script, one JSON object per line, each applied at the start of
// its frame (frames count from 1):
//   {"frame": 5, "pointer": "down", "x": 540, "y": 1500}     top-left screen pixels
//   {"frame": 20, "pointer": "up"}                           where the pointer is
//   {"frame": 30, "click": "GameUI/Btn_Skip"}                a tap on the widget's centre
//   {"frame": 40, "shoot": {"angle": 90, "strength": 3.0}}   the drag that gives that shot
//   {"frame": 50, "host": "ShowAwardVideoCallBack", "text": "", "to": "InlandSdk"}
//   {"frame": 55, "call": "showRewardVideoAD", "args": ["skip"]}  a host call, as the game makes
//   {"frame": 60, "back": true}
//   {"frame": 70, "quit": true}
// The whole file is checked before anything runs: an error names the file, the line and the
// reason. Blank lines are allowed. Events of one frame apply in file order.
//
// `click` looks for "Screen/Widget" among the game's screens first, then among the scene's root
// objects: "HostAd/Btn_Close" and "HostAd/Banner" press the desktop host's own ad widgets.
// `call` calls the platform host by method name with text, integer or boolean arguments, so the
// host can be tried without game code that asks for it (a rewarded video with no button yet).
//
// ScriptRunner plays a script into an engine. What can only be judged while the game runs (a
// widget that is missing or hidden, a shot with no ball to make it) is an error line and the
// event is skipped.

#include "engine/core/Result.h"
#include "engine/host/IHost.h"
#include "engine/input/Input.h"
#include "game/platform/ScriptHooks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

struct ScriptEvent {
    enum class Kind { Pointer, Click, Shoot, Host, Call, Back, Quit };
    Kind kind = Kind::Pointer;
    std::uint64_t frame = 1;
    std::size_t line = 0;  // in the script file, from 1
    // Pointer
    engine::PointerAction action = engine::PointerAction::Down;
    bool hasPosition = false;
    float x = 0, y = 0;  // top-left screen pixels
    // Click: "Screen/Widget"; the widget part may be a path below the screen's root
    std::string screen, widget;
    // Shoot
    float angle = 0;     // degrees in the ground plane
    float strength = 0;  // 0..4
    // Host
    engine::HostMessage message;
    // Call
    std::string method;
    std::vector<engine::HostValue> args;
};

class Script {
public:
    static constexpr std::uint64_t kMaxFrame = 100'000'000;

    // `screenWidth` x `screenHeight` bounds the pointer positions.
    static engine::Result<Script> Parse(std::string_view text, std::string_view source, int screenWidth,
                                        int screenHeight);
    static engine::Result<Script> Load(const std::string& path, int screenWidth, int screenHeight);

    const std::string& Source() const { return _source; }
    // In frame order; events of one frame in file order.
    const std::vector<ScriptEvent>& Events() const { return _events; }
    // The frame of the last event (0 for an empty script).
    std::uint64_t LastFrame() const { return _events.empty() ? 0 : _events.back().frame; }

private:
    std::string _source;
    std::vector<ScriptEvent> _events;
};

class ScriptRunner {
public:
    using ErrorSink = std::function<void(const std::string&)>;
    // Makes a script's host call. The desktop host queues it for the start of its frame
    // (DesktopHost::QueueCall); without one, the engine's host is called at once.
    using HostCaller = std::function<void(std::string method, std::vector<engine::HostValue> args)>;

    // Error lines go to `onError` (stderr when none is given).
    ScriptRunner(Script script, engine::Engine& engine, ErrorSink onError = {});

    void SetHostCaller(HostCaller caller) { _callHost = std::move(caller); }
    // Sends a script's host message (without one, it is posted to the engine's host).
    using HostPoster = std::function<void(const engine::HostMessage&)>;
    void SetHostPoster(HostPoster poster) { _postHost = std::move(poster); }

    // Applies what is due at the start of `frame` (call before the engine runs it).
    void BeforeFrame(std::uint64_t frame);
    // The last frame with anything to apply: the script's own events and the pointer events of
    // taps and drags still queued.
    std::uint64_t LastFrame() const;

private:
    void Apply(const ScriptEvent& e, std::uint64_t frame);
    void Click(const ScriptEvent& e, std::uint64_t frame);
    void Shoot(const ScriptEvent& e, std::uint64_t frame);
    void Error(const ScriptEvent& e, const std::string& what);

    Script _script;
    engine::Engine& _engine;
    ErrorSink _onError;
    HostCaller _callHost;
    HostPoster _postHost;
    std::size_t _next = 0;
    // Pointer events of taps and drags, by the frame they apply at (bottom-left pixels).
    std::map<std::uint64_t, std::vector<ScriptHooks::ScriptedPointer>> _queued;
};
