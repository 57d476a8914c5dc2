/*
 * Answers the game's host and plugin calls on the desktop from a JSON configuration, and logs them
 * as JSON lines. OnFrameBegin sets the frame number and time that later calls use, lets the ad
 * player advance, runs the queued calls and refreshes the ad view. Call looks up a configured
 * answer, or passes ads to the player and events to the analytics log; CallPlugin loads and plays
 * sounds and starts shakes. The player's messages go out through Post, and OnDelivered logs what
 * became of each. ShakeView and SettleView work as a pair around the main camera's position.
 */
#include "app/DesktopHost.h"

#include "app/HostAdView.h"
#include "engine/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// --- configuration --------------------------------------------------------------------------

// The line on which the member at `path` (names from the root) is written: each name is looked
// for as a JSON key after the previous one. 0 when it cannot be found (a key written with
// escapes); the error then names the member only.
std::size_t LineOfKey(std::string_view text, std::initializer_list<std::string_view> path) {
    // Carries over from name to name, so a member is looked for only after the key of the object
    // that holds it.
    std::size_t pos = 0;
    for (std::string_view name : path) {
        // Dumping the name as JSON adds the quotes, so "now" cannot match inside "nowhere". The
        // replace handler keeps a name with bad UTF-8 from throwing while an error is being built.
        const std::string quoted =
            nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // A match counts only when a colon follows, blanks aside. In {"channel": "now", "now": 5}
        // the first "now" is followed by a comma and passed over; the second is the key.
        for (;;) {
            const std::size_t p = text.find(quoted, pos);
            if (p == std::string_view::npos) return 0;
            std::size_t q = p + quoted.size();
            while (q < text.size() && (text[q] == ' ' || text[q] == '\t' || text[q] == '\r' || text[q] == '\n')) ++q;
            pos = p + 1;
            if (q < text.size() && text[q] == ':') break;
        }
    }
    // Lines count from 1, which leaves 0 free to mean "not found". pos lies just past the key's
    // opening quote, so the line breaks before it give the key's line.
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// Reads typed members out of the parsed JSON and words the errors. Map, Seconds and Bool share one
// contract: an absent member returns true and leaves `out` as it was, so the default stands; a
// wrong one returns false with `error` set.
class ConfigReader {
public:
    // Keeps views, not copies: the JSON text and the source name must outlive the reader.
    ConfigReader(std::string_view text, std::string_view source) : _text(text), _source(source) {}

    // "host.json: line 3: /config_int/adReviveLag: expected a 32-bit integer"
    std::string Error(std::initializer_list<std::string_view> path, std::string_view reason) const {
        std::string pointer;
        for (auto p : path) pointer += "/" + std::string(p);
        const std::size_t line = LineOfKey(_text, path);
        if (line == 0) return fmt::format("{}: {}: {}", _source, pointer, reason);
        return fmt::format("{}: line {}: {}: {}", _source, line, pointer, reason);
    }

    // Fills a map of bool or, for any other T, of 32-bit integers. Entries before a bad one are
    // already in `out` when it returns false; ReadConfig then drops the whole configuration.
    template <typename T>
    bool Map(const nlohmann::json& root, const char* key, std::map<std::string, T, std::less<>>& out,
             std::string& error) const {
        auto it = root.find(key);
        if (it == root.end()) return true;
        if (!it->is_object()) {
            error = Error({key}, "expected an object of names and values");
            return false;
        }
        for (auto e = it->begin(); e != it->end(); ++e) {
            if constexpr (std::is_same_v<T, bool>) {
                if (!e->is_boolean()) {
                    error = Error({key, e.key()}, "expected true or false");
                    return false;
                }
                out[e.key()] = e->template get<bool>();
            } else {
                // The JSON library keeps non-negative and negative integers in different types,
                // and each is compared in its own. Read as signed, 18446744073709551615 would turn
                // into -1 and pass. A number written as 3.0 is not an integer here and is refused.
                const bool fits = e->is_number_integer() &&
                                  (e->is_number_unsigned()
                                       ? e->template get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                       : e->template get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                             e->template get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
                if (!fits) {
                    error = Error({key, e.key()}, "expected a 32-bit integer");
                    return false;
                }
                out[e.key()] = e->template get<int>();
            }
        }
        return true;
    }

    // A length of game time: 0 to an hour.
    bool Seconds(const nlohmann::json& root, const char* key, double& out, std::string& error) const {
        auto it = root.find(key);
        if (it == root.end()) return true;
        // is_number has to come first: get<double> throws on a text or an object. Both ends count,
        // so 0 and 3600 are accepted.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
            it->get<double>() > 3600) {
            error = Error({key}, "expected a number of seconds from 0 to 3600");
            return false;
        }
        out = it->get<double>();
        return true;
    }

    bool Bool(const nlohmann::json& root, const char* key, bool& out, std::string& error) const {
        auto it = root.find(key);
        if (it == root.end()) return true;
        // Only true and false will do; 0, 1 and "true" are refused, not converted.
        if (!it->is_boolean()) {
            error = Error({key}, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

private:
    std::string_view _text;
    std::string_view _source;
};

// --- calls ----------------------------------------------------------------------------------

// The host methods the bridge calls and how many text arguments each takes.
struct MethodShape {
    std::string_view method;
    std::size_t texts;
};
// Used for warnings only. The answers are chosen by name in Call, so a new method needs a row here
// and, unless it is just logged, a branch there.
constexpr MethodShape kMethods[] = {
    {"Initialize", 0},         {"GetConfigInt", 1},
    {"GetConfigBoolean", 1},   {"includeAD", 0},
    {"showState", 1},          {"isReadyRewardVideo", 0},
    {"loadRewardVideo", 0},    {"showRewardVideoAD", 1},
    {"loadInterstitial", 0},   {"loadInterstitialVideoAd", 0},
    {"loadAndShowInterstitialVideoAd", 1}, {"openBannerADBottom", 1},
    {"openBannerADTop", 1},    {"closeBannerAD", 0},
    {"CustomEvent", 1},        {"CustomEventMap", 3},
    {"OnUnlockStage", 1},      {"getChannelName", 0},
    {"LeisureGameSubject", 0}, {"showMarket", 0},
    {"gotoMarket", 0},         {"showUserCenter", 0},
    {"exit", 0},               {"getStandardTime", 0},
};

// A missing argument reads as empty text, which lets Call fetch its key before it knows whether
// the method takes one.
std::string TextArg(const std::vector<engine::HostValue>& args, std::size_t i) {
    return i < args.size() ? engine::HostText(args[i]) : std::string();
}

// A name that is not configured answers 0 or false. The maps compare with std::less<>, so a
// string_view is looked up without building a string.
template <typename T>
T Lookup(const std::map<std::string, T, std::less<>>& map, std::string_view key) {
    auto it = map.find(key);
    return it != map.end() ? it->second : T{};
}

// The whole configuration out of its parsed JSON; errors name the file, the line and the member.
engine::Result<DesktopHostConfig> ReadConfig(const nlohmann::json& root, std::string_view text, std::string_view source) {
    using R = engine::Result<DesktopHostConfig>;
    const ConfigReader reader(text, source);
    if (!root.is_object()) return R::Fail(fmt::format("{}: line 1: expected a JSON object", source));
    // Every key read below must stand in this list too, or a configuration that uses it is refused
    // as having an unknown key.
    static constexpr std::string_view kKeys[] = {"config_int", "config_bool", "include_ad", "show_state",
                                                 "reward_video_ready", "reward_video_seconds", "reward_video_result",
                                                 "interstitial_seconds", "channel", "show_market", "now"};
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) != std::end(kKeys)) continue;
        std::string known;
        for (auto k : kKeys) known += (known.empty() ? "" : ", ") + std::string(k);
        return R::Fail(reader.Error({it.key()}, "unknown key (known: " + known + ")"));
    }
    DesktopHostConfig c;
    c.answers = root;
    std::string error;
    // The || chain stops at the first reader that fails, so `error` holds that one's message and
    // no later one overwrites it.
    if (!reader.Map(root, "config_int", c.configInt, error) || !reader.Map(root, "config_bool", c.configBool, error) ||
        !reader.Map(root, "show_state", c.showState, error) || !reader.Bool(root, "include_ad", c.includeAd, error) ||
        !reader.Bool(root, "reward_video_ready", c.rewardVideoReady, error) ||
        !reader.Bool(root, "show_market", c.showMarket, error))
        return R::Fail(error);
    if (!reader.Seconds(root, "reward_video_seconds", c.rewardVideoSeconds, error) ||
        !reader.Seconds(root, "interstitial_seconds", c.interstitialSeconds, error))
        return R::Fail(error);
    if (auto it = root.find("reward_video_result"); it != root.end()) {
        static constexpr std::pair<std::string_view, RewardVideoEnd> kEnds[] = {
            {"success", RewardVideoEnd::Success}, {"fail", RewardVideoEnd::Fail}, {"close", RewardVideoEnd::Close}};
        const std::string value = it->is_string() ? it->get<std::string>() : "";
        // The word must match exactly, capitals included: "Success" is refused.
        auto end = std::find_if(std::begin(kEnds), std::end(kEnds), [&](const auto& e) { return e.first == value; });
        if (end == std::end(kEnds))
            return R::Fail(reader.Error({"reward_video_result"}, "expected \"success\", \"fail\" or \"close\""));
        c.rewardVideoResult = end->second;
    }
    if (auto it = root.find("channel"); it != root.end()) {
        if (!it->is_string()) return R::Fail(reader.Error({"channel"}, "expected a string"));
        c.channel = it->get<std::string>();
    }
    // Left out, the member leaves c.now at its default. A value that is no string is turned into a
    // failed Result, so both kinds of mistake share the error below.
    if (auto it = root.find("now"); it != root.end()) {
        auto now = it->is_string() ? engine::LocalDateTime::Parse(it->get<std::string>())
                                   : engine::Result<engine::LocalDateTime>::Fail("expected a string");
        if (!now) return R::Fail(reader.Error({"now"}, now.Error()));
        c.now = now.Value();
    }
    return c;
}

}  // namespace

// Three kinds of failure end in the same Result: bad syntax from ParseJson, wrong members from
// ReadConfig, and whatever the JSON library throws on the way.
engine::Result<DesktopHostConfig> DesktopHostConfig::Parse(std::string_view text, std::string_view source) {
    auto json = engine::ParseJson(text, source);
    if (!json) return engine::Result<DesktopHostConfig>::Fail(json.Error());
    try {
        return ReadConfig(json.Value(), text, source);
    } catch (const nlohmann::json::exception& e) {  // a value the reader's checks let through
        return engine::Result<DesktopHostConfig>::Fail(fmt::format("{}: {}", source, engine::JsonErrorReason(e)));
    }
}

// Designated initializers must follow the order in which Settings declares its fields, so
// reordering that struct means reordering these.
HostAdPlayer::Settings DesktopHostConfig::AdSettings() const {
    return {.rewardReady = rewardVideoReady,
            .rewardSeconds = rewardVideoSeconds,
            .rewardEnd = rewardVideoResult,
            .interstitialSeconds = interstitialSeconds};
}

// The path doubles as the source name at the head of each error message.
engine::Result<DesktopHostConfig> DesktopHostConfig::Load(const std::string& path) {
    auto text = engine::ReadInputFile(path);
    if (!text) return engine::Result<DesktopHostConfig>::Fail(text.Error());
    return Parse(text.Value(), path);
}

// holds_alternative tests the exact type, so a bool is written as true and not as 1. A value that
// holds none of the three becomes null, as for a call that gives no answer.
nlohmann::json HostValueToJson(const engine::HostValue& v) {
    if (std::holds_alternative<int>(v)) return std::get<int>(v);
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v);
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return nullptr;
}

// The activity has no JSON form and is written as the word "activity"; the other kinds convert as
// they are.
nlohmann::json PluginArgToJson(const engine::PluginArg& v) {
    return std::visit(
        [](const auto& a) -> nlohmann::json {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, engine::PluginActivity>) return "activity";
            else return a;
        },
        v);
}

// The ad settings are read from _config because `config` has been moved from by then, so _config
// must stay declared before _ads. The callback captures `this`, which ties the ad player to this
// very object: a copied or moved host would leave it posting through the old one.
DesktopHost::DesktopHost(DesktopHostConfig config, engine::Engine& engine, std::function<void()> onExit)
    : _config(std::move(config)),
      _engine(engine),
      _log(engine.GetLog()),
      _onExit(std::move(onExit)),
      _ads(_config.AdSettings(), [this](engine::HostMessage m) { Post(std::move(m)); }) {}

DesktopHost::~DesktopHost() {
    // A host replaced while the scene lives (tests do) takes its widgets with it; when the engine
    // goes, the scene has gone first and the handle reads null.
    if (HostAdView* view = _view.Get()) {
        // Both subscriptions capture `this`, so they are dropped before the view is destroyed and
        // no press can reach a host that is gone.
        view->OnClosePressed.UnsubscribeAll(this);
        view->OnBannerPressed.UnsubscribeAll(this);
        _engine.GetScene().Destroy(&view->GetObject());
    }
}

// An empty path is a success that leaves the file closed; CallPlugin asks IsOpen to skip its work
// in that case.
engine::Status DesktopHost::OpenHostLog(const std::string& path) {
    if (path.empty()) return {};
    return _hostLog.Open(path);
}

engine::Status DesktopHost::OpenAnalyticsLog(const std::string& path) {
    if (path.empty()) return {};
    return _analyticsLog.Open(path);
}

// The host log's failure wins when both files have one; the analytics log's shows only while the
// host log is fine.
engine::Status DesktopHost::OutputFailure() const {
    return !_hostLog.Failure().Ok() ? _hostLog.Failure() : _analyticsLog.Failure();
}

// An ordered_json keeps its keys as they were listed, so each line starts with the frame number.
void DesktopHost::WriteLine(JsonLinesFile& out, const nlohmann::ordered_json& line) {
    // Texts from the game may hold any bytes: the file replaces what is not UTF-8 rather than throw.
    out.Write(line);
}

// Warns and nothing more: Call goes on with whatever it was given. The return after the matching
// row keeps known methods from the last warning, which is for names not in the table.
void DesktopHost::CheckArguments(std::string_view method, const std::vector<engine::HostValue>& args) {
    for (const MethodShape& m : kMethods) {
        if (m.method != method) continue;
        bool ok = args.size() == m.texts;
        for (const auto& a : args) ok = ok && std::holds_alternative<std::string>(a);
        if (!ok) _log.Warning("Host call {}: expected {} text argument(s), got {}", method, m.texts, args.size());
        return;
    }
    _log.Warning("Host call {}: no such host method; answered with nothing", method);
}

// An unknown method, or one without an answer, leaves `ret` as it was made, and the call is logged
// all the same.
engine::HostValue DesktopHost::Call(std::string_view method, const std::vector<engine::HostValue>& args) {
    CheckArguments(method, args);
    const std::string key = TextArg(args, 0);
    engine::HostValue ret;
    if (method == "GetConfigInt") {
        ret = Lookup(_config.configInt, key);
    } else if (method == "GetConfigBoolean") {
        ret = Lookup(_config.configBool, key);
    } else if (method == "showState") {
        ret = Lookup(_config.showState, key);
    } else if (method == "includeAD") {
        ret = _config.includeAd;
    } else if (method == "isReadyRewardVideo") {
        ret = _config.rewardVideoReady;
    } else if (method == "showRewardVideoAD" || method == "loadAndShowInterstitialVideoAd" ||
               method == "openBannerADBottom" || method == "closeBannerAD") {
        // Ad treats whatever it does not recognise as closeBannerAD, so a method added to this
        // condition needs its own branch there.
        Ad(method, key);
    } else if (method == "getChannelName") {
        ret = _config.channel;
    } else if (method == "showMarket") {
        ret = _config.showMarket;
    } else if (method == "getStandardTime") {
        // Milliseconds since 1970 do not fit an int: the count travels as decimal text. The
        // engine's wall clock answers, so a run started at a set moment keeps to it.
        ret = std::to_string(_engine.GetClock().UtcMilliseconds());
    } else if (method == "CustomEvent" || method == "CustomEventMap" || method == "OnUnlockStage") {
        // These calls leave two records, one in the analytics log and one in the host log below.
        Analytics(method, args);
    }
    // Everything else (preloads, the top banner, store page, user centre) is logged only.
    nlohmann::json jargs = nlohmann::json::array();
    // jargs starts as an array, so a call without arguments is logged with [] and not with null.
    for (const auto& a : args) jargs.push_back(HostValueToJson(a));
    WriteLine(_hostLog, nlohmann::ordered_json{
                            {"frame", _frame}, {"call", std::string(method)}, {"args", jargs}, {"ret", HostValueToJson(ret)}});
    // Last, so the log shows the call before the app winds down.
    if (method == "exit" && _onExit) _onExit();
    return ret;
}

namespace {

// The plugin methods played here and the argument kinds each takes (i int, l 64-bit int,
// f float, t text, a the activity).
struct PluginShape {
    // The three fields are compared as exact text; `args` has one letter per argument, in order,
    // so "ifi" is an int, a float and an int.
    std::string_view plugin;
    std::string_view method;
    std::string_view args;
};
constexpr PluginShape kPluginMethods[] = {
    {DesktopHost::kAudioPlugin, "<init>", "ia"},
    {DesktopHost::kAudioPlugin, "loadSound", "t"},
    {DesktopHost::kAudioPlugin, "playSound", "ifi"},
    {DesktopHost::kVibratorPlugin, "getInstance", "t"},
    {DesktopHost::kVibratorPlugin, "StartShock", "li"},
};

// The letters stand in the order of PluginArg's alternatives: index 0 is 'i', index 4 is 'a'.
// Reordering the variant or adding a kind to it means changing this text as well.
char PluginArgKind(const engine::PluginArg& a) {
    constexpr std::string_view kinds = "ilfta";
    return kinds[a.index()];
}

}  // namespace

// Finds the row for the class and method, then compares the argument kinds letter by letter. Only
// a full match reaches the branches that act, so the std::get calls there cannot meet a wrong type
// or a missing argument.
engine::HostValue DesktopHost::CallPlugin(std::string_view pluginClass, std::string_view method,
                                          const std::vector<engine::PluginArg>& args) {
    const PluginShape* shape = nullptr;
    for (const PluginShape& p : kPluginMethods)
        if (p.plugin == pluginClass && p.method == method) shape = &p;
    std::string kinds;
    for (const auto& a : args) kinds += PluginArgKind(a);
    engine::HostValue ret;
    // The branches that act test the method name alone. That holds while no two plugins in the
    // table share a name; <init> and getInstance match the table but have no branch, so they are
    // only logged.
    if (!shape) {
        _log.Warning("Host plugin {}: no such method {}; answered with nothing", pluginClass, method);
    } else if (kinds != shape->args) {
        _log.Warning("Host plugin {}.{}: expected arguments of kinds \"{}\", got \"{}\"", pluginClass, method,
                     shape->args, kinds);
    } else if (method == "loadSound") {
        // "name.type": the sound is "Sound/name" whatever the type (the phone's files are mp3).
        std::string name = std::get<std::string>(args[0]);
        // Cuts at the last dot: "hit.mp3" gives "hit", "a.b.mp3" gives "a.b", and a name without a
        // dot stays whole. Names that differ only in type therefore share one sound.
        if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
        if (auto it = _soundIds.find(name); it != _soundIds.end()) {
            // A sound asked for again gets its first id back without a second load.
            ret = it->second;
        } else if (_engine.GetAudio().LoadEffect(name)) {
            // The id is the size after the push, so the first sound gets 1 and sits at index 0,
            // and 0 stays free for "not loaded". A failed load is not remembered, so the next
            // request tries again.
            _soundNames.push_back(name);
            const int id = static_cast<int>(_soundNames.size());
            _soundIds.emplace(name, id);
            ret = id;
        } else {
            ret = 0;  // the plugin's "not loaded"; the audio has said why
        }
    } else if (method == "playSound") {
        const int id = std::get<int>(args[0]);
        // Ids that loadSound never gave out, the 0 of a failed load included, play nothing and
        // raise no warning. The id counts from 1 and the vector from 0, hence the - 1.
        if (id >= 1 && id <= static_cast<int>(_soundNames.size()))
            _engine.GetAudio().PlayEffect(_soundNames[static_cast<std::size_t>(id - 1)], std::get<float>(args[1]),
                                          std::get<int>(args[2]));
    } else if (method == "StartShock") {
        // A shake lasts kShakeSeconds from the frame's time whatever the call's arguments say. The
        // max means a further call can lengthen a running shake but never cut it short.
        _shakeUntil = std::max(_shakeUntil, _time + kShakeSeconds);
    }
    // A sound a frame or more: the line is only built when there is a log to write it to.
    if (!_hostLog.IsOpen()) return ret;
    nlohmann::json jargs = nlohmann::json::array();
    for (const auto& a : args) jargs.push_back(PluginArgToJson(a));
    WriteLine(_hostLog, nlohmann::ordered_json{{"frame", _frame}, {"plugin", std::string(pluginClass)},
                                               {"call", std::string(method)}, {"args", jargs}, {"ret", HostValueToJson(ret)}});
    return ret;
}

void DesktopHost::ShakeView() {
    // Puts the camera back first, so each offset starts from the true position and they do not add
    // up over the frames.
    SettleView();
    const double time = _engine.GetClock().TimePrecise();
    // Once the shake is over the camera simply stays where SettleView has just put it.
    if (time >= _shakeUntil) return;
    engine::Camera* camera = engine::Camera::Main(_engine.GetScene());
    if (!camera) return;
    // A quick side-to-side and up-and-down wobble that dies away over the shake.
    const double left = (_shakeUntil - time) / kShakeSeconds;
    // `left` falls to 0 at the end of the shake, so with half of it to go the swing is half of
    // kShakeDistance.
    const float a = kShakeDistance * static_cast<float>(left);
    // 90 radians a second is about 14 swings sideways; the factor 1.3 below makes it about 19 up
    // and down, so the two drift apart and the camera does not trace one fixed loop.
    const double phase = time * 90.0;
    _shakeOffset = glm::vec3(a * static_cast<float>(std::sin(phase)), a * 0.6f * static_cast<float>(std::cos(phase * 1.3)), 0);
    engine::Transform& t = camera->GetObject().GetTransform();
    // Must be saved before the move, since SettleView writes this exact value back.
    _unshakenAt = t.Position();
    // The rotation turns the offset into the camera's own axes, so the picture moves sideways and
    // up and down however the camera is turned.
    t.SetPosition(t.Position() + t.Rotation() * _shakeOffset);
    // Kept as a handle and not as a bare pointer, so SettleView can ask whether the camera still
    // exists.
    _shaken = &camera->GetObject();
}

// Has to run before the game moves the camera again: a position set between ShakeView and this
// call is overwritten by the saved one.
void DesktopHost::SettleView() {
    // Back to the very position, not by taking the offset off again: that can miss by a float's
    // last bit (26.6 became 26.599998), and a window's game would then drift from the same
    // game played headless or replayed.
    if (engine::SceneObject* o = _shaken.Get()) o->GetTransform().SetPosition(_unshakenAt);
    // Forgetting the object makes a second call do nothing; otherwise it would push an old
    // position over one the game has set since.
    _shaken = nullptr;
    _shakeOffset = glm::vec3(0);
}

// Builds the event twice from the same arguments: a readable line for the engine's log, such as
// "Analytics: CustomEvent start", and a JSON line for the analytics file.
void DesktopHost::Analytics(std::string_view method, const std::vector<engine::HostValue>& args) {
    nlohmann::json jargs = nlohmann::json::array();
    std::string text(method);
    for (const auto& a : args) {
        jargs.push_back(HostValueToJson(a));
        text += " " + engine::HostText(a);
    }
    _log.Info("Analytics: {}", text);
    WriteLine(_analyticsLog, nlohmann::ordered_json{{"frame", _frame}, {"event", std::string(method)}, {"args", jargs}});
}

void DesktopHost::Ad(std::string_view method, const std::string& name) {
    using Outcome = HostAdPlayer::Outcome;
    if (method == "showRewardVideoAD") {
        // Taken before the request, so a refusal can name the ad that was in the way.
        const std::optional<HostAdCard> playing = _ads.Card();
        switch (_ads.ShowRewardVideo(name, _time)) {
            case Outcome::Shown: break;
            case Outcome::Failed: _log.Info("Host: the rewarded video \"{}\" failed to play", name); break;
            case Outcome::Refused:
                // A rewarded video is refused for two reasons, and the card tells them apart: with
                // one up, another ad is in the way, which is worth a warning; with none, no video
                // was ready.
                if (playing)
                    _log.Warning("Host: showRewardVideoAD(\"{}\") refused: the {} ad \"{}\" is still showing", name,
                                 HostAdKindName(playing->kind), playing->placement);
                else
                    _log.Info("Host: showRewardVideoAD(\"{}\"): no rewarded video is ready", name);
                break;
        }
    } else if (method == "loadAndShowInterstitialVideoAd") {
        // `playing` is read below without a test, so ShowInterstitial must answer Refused only
        // while a card is up; a new reason to refuse would need the same check as the rewarded
        // video.
        const std::optional<HostAdCard> playing = _ads.Card();
        if (_ads.ShowInterstitial(name, _time) == Outcome::Refused)
            _log.Warning("Host: loadAndShowInterstitialVideoAd(\"{}\") refused: the {} ad \"{}\" is still showing",
                         name, HostAdKindName(playing->kind), playing->placement);
    } else if (method == "openBannerADBottom") {
        _ads.OpenBanner();
    } else {
        _ads.CloseBanner();
    }
    // Refreshes the view within the call, so the ad shows or goes without waiting for the next
    // frame.
    SyncView();
}

// Null until the first card or banner makes SyncView create the view, and again once the view is
// destroyed.
HostAdView* DesktopHost::View() const { return _view.Get(); }

// Nothing runs yet: the call waits for the next OnFrameBegin, which drops its return value.
void DesktopHost::QueueCall(std::string method, std::vector<engine::HostValue> args) {
    _queuedCalls.push_back({std::move(method), std::move(args)});
}

void DesktopHost::OnFrameBegin(std::uint64_t frame, double time) {
    // Both are set before anything else because the calls and ads below take their frame number
    // and time from here.
    _frame = frame;
    _time = time;
    // What has run out first, so a call of this frame finds the card gone.
    _ads.Advance(time);
    // The exchange empties the member before the loop starts. A call that queues another adds to
    // the fresh list, which runs in the next frame, and does not disturb the vector being walked.
    for (QueuedCall& c : std::exchange(_queuedCalls, {})) Call(c.method, c.args);
    SyncView();
}

void DesktopHost::SyncView() {
    HostAdView* view = _view.Get();
    if (!view) {
        // Until there is something to show no view is made, so a run without ads gets no extra
        // object in its scene.
        if (!_ads.Card() && !_ads.BannerOpen()) return;
        view = HostAdView::Create(_engine.GetScene());
        // `this` is also passed as the owner of both subscriptions, the token by which the
        // destructor removes them.
        view->OnClosePressed.Subscribe([this] { OnClosePressed(); }, this);
        view->OnBannerPressed.Subscribe([this] { OnBannerPressed(); }, this);
        // Only the handle is kept. If the scene destroys the view, the next sync with a card or
        // banner finds null and builds a new one.
        _view = view;
    }
    // Runs for an existing view even when no ad is left, as that is how it learns that the last
    // one has gone.
    view->Show(_ads, _time);
}

// The player decides what the press means; the view is only redrawn from its new state.
void DesktopHost::OnClosePressed() {
    _ads.PressClose();
    SyncView();
}

// Unlike a close press this does not refresh the view, which catches up at the next OnFrameBegin.
void DesktopHost::OnBannerPressed() { _ads.PressBanner(); }

void DesktopHost::OnDelivered(const engine::HostMessage& m, bool delivered) {
    nlohmann::ordered_json line = {{"frame", _frame}, {"message", m.method}, {"to", m.to}, {"text", m.text}};
    // The key appears only on messages that were not delivered; its absence means delivered.
    if (!delivered) line["dropped"] = true;
    WriteLine(_hostLog, line);
}
