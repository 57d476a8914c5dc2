/*
 * Reads a script of JSON lines into events sorted by frame, and feeds them to the engine as
 * pointer input, back and quit requests and host traffic. While parsing, the first bad line fails
 * the whole script; while running, a click or shot that cannot be carried out is reported and
 * skipped. BeforeFrame drives the runner: it first sends the pointer events held in _queued for
 * that frame, then applies the script events that are due. Click and Shoot put their later steps
 * into _queued, which is looked up by exact frame number, so no frame may be left out between
 * calls.
 */
#include "app/Script.h"

#include "engine/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/ui/RectTransform.h"
#include "game/platform/ScriptHooks.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using Json = nlohmann::json;

// Whole numbers above the int64 range are held as unsigned, so that kind is tested first: read as
// int64, 18446744073709551615 would become -1 and pass. 3.0 is held as floating point and does not
// fit either.
bool FitsInt32(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
           v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

// Reads one line's object into `e`; answers the reason it is not a valid event, or "".
class LineReader {
public:
    // Keeps a reference to the object, which must outlive the reader. Width and height are the
    // upper limits for pointer coordinates.
    LineReader(const Json& j, int width, int height) : _j(j), _width(width), _height(height) {}

    std::string Read(ScriptEvent& e) {
        if (!_j.is_object()) return "expected a JSON object";
        auto frame = _j.find("frame");
        if (frame == _j.end()) return "\"frame\" is missing";
        // A negative number is held as signed, so the first test already refuses it.
        if (!frame->is_number_unsigned() || frame->get<std::uint64_t>() < 1)
            return "\"frame\" must be a whole number from 1";
        if (frame->get<std::uint64_t>() > Script::kMaxFrame)
            return fmt::format("\"frame\" must be from 1 to {}", Script::kMaxFrame);
        e.frame = frame->get<std::uint64_t>();

        static constexpr std::string_view kActions[] = {"pointer", "click", "shoot", "host", "call", "back", "quit"};
        std::string_view action;
        // The loop goes on after a match to catch a second action. {"frame": 3, "back": true,
        // "click": "A/B"} is refused with "click" and "back", in the order of this table and not
        // of the line.
        for (auto a : kActions) {
            if (!_j.contains(std::string(a))) continue;
            if (!action.empty()) return fmt::format("one action per line, found \"{}\" and \"{}\"", action, a);
            action = a;
        }
        if (action.empty()) return "no action (pointer, click, shoot, host, call, back or quit)";
        if (action == "pointer") return Pointer(e);
        if (action == "click") return Click(e);
        if (action == "shoot") return Shoot(e);
        if (action == "host") return Host(e);
        if (action == "call") return Call(e);
        // Just back and quit are left here, and they share their checks: no further keys, and the
        // value true.
        e.kind = action == "back" ? ScriptEvent::Kind::Back : ScriptEvent::Kind::Quit;
        if (auto err = OnlyKeys({"frame", std::string(action)}); !err.empty()) return err;
        if (const Json& v = _j.at(std::string(action)); !(v.is_boolean() && v.get<bool>()))
            return fmt::format("\"{}\" must be true", action);
        return {};
    }

private:
    // Each action passes the full list of keys it understands. A misspelt key, or one that belongs
    // to another action, such as "x" on a click, is therefore an error and is not ignored.
    std::string OnlyKeys(std::initializer_list<std::string> keys) const {
        for (auto it = _j.begin(); it != _j.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                return fmt::format("unknown key \"{}\"", it.key());
        return {};
    }

    std::string Pointer(ScriptEvent& e) {
        e.kind = ScriptEvent::Kind::Pointer;
        if (auto err = OnlyKeys({"frame", "pointer", "x", "y"}); !err.empty()) return err;
        const Json& p = _j.at("pointer");
        // A value that is not a string becomes the empty string, which matches no phase and so
        // gets the same message.
        const std::string phase = p.is_string() ? p.get<std::string>() : "";
        if (phase == "down") e.action = engine::PointerAction::Down;
        else if (phase == "move") e.action = engine::PointerAction::Move;
        else if (phase == "up") e.action = engine::PointerAction::Up;
        else return "\"pointer\" must be \"down\", \"move\" or \"up\"";
        const bool hasX = _j.contains("x"), hasY = _j.contains("y");
        if (hasX != hasY) return "\"x\" and \"y\" go together";
        // A release may come without a position: Apply() then uses the current mouse position.
        // Down and move have no such fallback.
        if (!hasX) {
            if (e.action != engine::PointerAction::Up) return fmt::format("pointer {} needs \"x\" and \"y\"", phase);
            return {};
        }
        if (auto err = Coordinate("x", _width, e.x); !err.empty()) return err;
        if (auto err = Coordinate("y", _height, e.y); !err.empty()) return err;
        // Set only after both coordinates have passed, because Apply() reads x and y on the
        // strength of this flag.
        e.hasPosition = true;
        return {};
    }

    std::string Coordinate(const char* key, int limit, float& out) const {
        const Json& v = _j.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return fmt::format("\"{}\" must be a number of pixels", key);
        const double d = v.get<double>();
        // Both edges are allowed: with a width of 1080, 0 and 1080 pass and 1080.5 does not. The
        // comparison is made in double, before the value is narrowed to float.
        if (d < 0 || d > limit) return fmt::format("\"{}\" {} is off the screen (0 to {})", key, d, limit);
        out = static_cast<float>(d);
        return {};
    }

    std::string Click(ScriptEvent& e) {
        e.kind = ScriptEvent::Kind::Click;
        if (auto err = OnlyKeys({"frame", "click"}); !err.empty()) return err;
        const Json& c = _j.at("click");
        const std::string path = c.is_string() ? c.get<std::string>() : "";
        // The first slash separates the screen from the widget, so the widget may be a path
        // itself: "MenuUI/Row/Toggle" gives "MenuUI" and "Row/Toggle". "/Toggle" and "MenuUI/" are
        // refused because one side is empty.
        const auto slash = path.find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == path.size())
            return "\"click\" must be \"Screen/Widget\"";
        e.screen = path.substr(0, slash);
        e.widget = path.substr(slash + 1);
        return {};
    }

    std::string Shoot(ScriptEvent& e) {
        e.kind = ScriptEvent::Kind::Shoot;
        if (auto err = OnlyKeys({"frame", "shoot"}); !err.empty()) return err;
        const Json& s = _j.at("shoot");
        if (!s.is_object()) return "\"shoot\" must be {\"angle\": degrees, \"strength\": 0 to 4}";
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != "angle" && it.key() != "strength") return fmt::format("shoot: unknown key \"{}\"", it.key());
        // Shared by both keys, so each is required, finite and within its range, limits included,
        // before it is narrowed to float.
        auto number = [&](const char* key, double lo, double hi, float& out) -> std::string {
            auto it = s.find(key);
            if (it == s.end()) return fmt::format("shoot: \"{}\" is missing", key);
            if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo ||
                it->get<double>() > hi)
                return fmt::format("shoot: \"{}\" must be a number from {} to {}", key, lo, hi);
            out = static_cast<float>(it->get<double>());
            return {};
        };
        if (auto err = number("angle", -360, 360, e.angle); !err.empty()) return err;
        return number("strength", 0, 4, e.strength);
    }

    std::string Host(ScriptEvent& e) {
        e.kind = ScriptEvent::Kind::Host;
        if (auto err = OnlyKeys({"frame", "host", "text", "to"}); !err.empty()) return err;
        const Json& h = _j.at("host");
        if (!h.is_string() || h.get<std::string>().empty()) return "\"host\" must be a message name";
        e.message.method = h.get<std::string>();
        // Both text and to are optional, and the event's message keeps its defaults without them.
        // An empty text is fine, but an empty to is refused.
        if (auto it = _j.find("text"); it != _j.end()) {
            if (!it->is_string()) return "\"text\" must be a string";
            e.message.text = it->get<std::string>();
        }
        if (auto it = _j.find("to"); it != _j.end()) {
            if (!it->is_string() || it->get<std::string>().empty()) return "\"to\" must be an object name";
            e.message.to = it->get<std::string>();
        }
        return {};
    }

    std::string Call(ScriptEvent& e) {
        e.kind = ScriptEvent::Kind::Call;
        if (auto err = OnlyKeys({"frame", "call", "args"}); !err.empty()) return err;
        const Json& c = _j.at("call");
        if (!c.is_string() || c.get<std::string>().empty()) return "\"call\" must be a host method name";
        e.method = c.get<std::string>();
        auto args = _j.find("args");
        // A call without args is valid and leaves the event's list empty.
        if (args == _j.end()) return {};
        if (!args->is_array()) return "\"args\" must be an array of strings, integers and booleans";
        for (std::size_t i = 0; i < args->size(); ++i) {
            const Json& a = (*args)[i];
            if (a.is_string()) e.args.emplace_back(a.get<std::string>());
            else if (a.is_boolean()) e.args.emplace_back(a.get<bool>());
            else if (FitsInt32(a)) e.args.emplace_back(a.get<int>());
            else return fmt::format("\"args\"[{}] must be a string, a 32-bit integer or a boolean", i);
        }
        return {};
    }

    const Json& _j;
    int _width, _height;
};

// The widget `path` below `root`: a path of names first, else the first object of that name in
// the tree (so "MenuUI/Tog_Vibrate" finds it inside its row).
engine::SceneObject* FindBelow(engine::SceneObject& root, std::string_view path) {
    if (engine::SceneObject* o = root.Find(path)) return o;
    // The search below compares single names, so a path with a slash that Find() did not resolve
    // could not match there.
    if (path.find('/') != std::string_view::npos) return nullptr;
    // The lambda calls itself, which is why it needs a std::function with a name. It tests a
    // child, then everything below that child, then the next child: with A/Row/X and B/X under the
    // root, it answers the X inside A although the other is nearer the top.
    std::function<engine::SceneObject*(engine::SceneObject&)> search = [&](engine::SceneObject& o) -> engine::SceneObject* {
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            engine::SceneObject* c = o.Child(i);
            if (c->Name() == path) return c;
            if (auto* found = search(*c)) return found;
        }
        return nullptr;
    };
    return search(root);
}

}  // namespace

// An empty text, or one with blank lines only, gives a script without events and is no error.
engine::Result<Script> Script::Parse(std::string_view text, std::string_view source, int screenWidth,
                                     int screenHeight) {
    using R = engine::Result<Script>;
    Script script;
    script._source = std::string(source);
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        Json j;
        // The column is the parser's byte position within this line, since each line is parsed on
        // its own.
        if (engine::JsonParseError e; !engine::TryParseJson(line, j, e))
            return R::Fail(fmt::format("{}: line {}, column {}: {}", source, lineNo, e.byte, e.reason));
        ScriptEvent ev;
        // Kept with the event because sorting may move it away from its place in the file, and
        // ScriptRunner::Error() still has to name the line.
        ev.line = lineNo;
        std::string err;
        try {
            err = LineReader(j, screenWidth, screenHeight).Read(ev);
        } catch (const Json::exception& e) {  // a value the checks above let through
            err = engine::JsonErrorReason(e);
        }
        if (!err.empty()) return R::Fail(fmt::format("{}: line {}: {}", source, lineNo, err));
        script._events.push_back(std::move(ev));
        if (end == text.size()) break;
    }
    // Lines may stand in any frame order, but BeforeFrame() walks the list once and needs it
    // ascending. The sort must be stable: a down and an up on the same frame have to stay in the
    // order they were written.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

engine::Result<Script> Script::Load(const std::string& path, int screenWidth, int screenHeight) {
    // The path also serves as the source named in messages, both here and while the script runs.
    auto text = engine::ReadInputFile(path);
    if (!text) return engine::Result<Script>::Fail(text.Error());
    return Parse(text.Value(), path, screenWidth, screenHeight);
}

ScriptRunner::ScriptRunner(Script script, engine::Engine& engine, ErrorSink onError)
    : _script(std::move(script)), _engine(engine), _onError(std::move(onError)) {
    // Error() calls the sink without testing it, so a runner that was given none gets one that
    // prints to stderr.
    if (!_onError)
        _onError = [](const std::string& line) { fmt::print(stderr, "slingfall: {}\n", engine::EscapeControls(line)); };
}

// The answer can grow during a run. If the last event is a click on frame 40, this gives 40 before
// the click is applied and 41 afterwards, when its release is waiting in _queued. The map is
// ordered, so its last key is the latest frame.
std::uint64_t ScriptRunner::LastFrame() const {
    std::uint64_t last = _script.LastFrame();
    if (!_queued.empty()) last = std::max(last, _queued.rbegin()->first);
    return last;
}

void ScriptRunner::Error(const ScriptEvent& e, const std::string& what) {
    _onError(fmt::format("{}: line {}: {}; skipped", _script.Source(), e.line, what));
}

void ScriptRunner::BeforeFrame(std::uint64_t frame) {
    // Taps and drags begun earlier first: they were queued before this frame's own events.
    if (auto it = _queued.find(frame); it != _queued.end()) {
        for (const auto& make : it->second) {
            // The event is made now, on the frame it is due, and not when it was put in the queue.
            const engine::PointerEvent p = make();
            _engine.GetInput().QueuePointer(p.action, p.position);
        }
        // Removed once sent, so that LastFrame() no longer counts this frame.
        _queued.erase(it);
    }
    const auto& events = _script.Events();
    // Events whose frame has passed (a runner started late) are applied now, in order.
    while (_next < events.size() && events[_next].frame <= frame) Apply(events[_next++], frame);
}

void ScriptRunner::Apply(const ScriptEvent& e, std::uint64_t frame) {
    engine::Input& input = _engine.GetInput();
    switch (e.kind) {
        case ScriptEvent::Kind::Pointer:
            // Script positions are measured from the top left and have to be converted. The mouse
            // position is passed on as it is.
            input.QueuePointer(e.action, e.hasPosition ? input.FromTopLeft(e.x, e.y) : input.MousePosition());
            break;
        case ScriptEvent::Kind::Click: Click(e, frame); break;
        case ScriptEvent::Kind::Shoot: Shoot(e, frame); break;
        case ScriptEvent::Kind::Host:
            // A _postHost callback, when set, receives the message in place of the engine's host;
            // _callHost does the same for calls.
            if (_postHost) _postHost(e.message);
            else _engine.GetHost().Post(e.message);
            break;
        case ScriptEvent::Kind::Call:
            if (_callHost) _callHost(e.method, e.args);
            else _engine.GetHost().Call(e.method, e.args);
            break;
        case ScriptEvent::Kind::Back: input.QueueBack(); break;
        case ScriptEvent::Kind::Quit: _engine.RequestQuit(); break;
    }
}

// A tap on the widget's centre: press now, release on the next frame, so it goes through the
// event system's hit test exactly like a finger would (whatever lies on top gets it).
void ScriptRunner::Click(const ScriptEvent& e, std::uint64_t frame) {
    // A game screen of that name, else a scene root (the desktop host's "HostAd").
    UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
    // A screen known to the UI manager wins over a scene root of the same name.
    UIBase* screen = ui ? ui->Find(e.screen) : nullptr;
    engine::SceneObject* root = screen ? &screen->GetObject() : nullptr;
    if (!root)
        for (const auto& r : _engine.GetScene().Roots())
            if (r->Name() == e.screen && !r->IsDestroyRequested()) {
                // The first root of that name is taken, leaving out those already marked for
                // destruction.
                root = r.get();
                break;
            }
    if (!root)
        return Error(e, ui ? fmt::format("click: no screen \"{}\"", e.screen)
                           : fmt::format("click: no screen \"{}\" (there is no UI manager in this scene)", e.screen));
    // The widget is looked up when the click is applied, so it must exist by that frame and not
    // when the script is loaded.
    engine::SceneObject* widget = FindBelow(*root, e.widget);
    if (!widget) return Error(e, fmt::format("click: no widget \"{}\" in the screen \"{}\"", e.widget, e.screen));
    if (!widget->ActiveInHierarchy())
        return Error(e, fmt::format("click: the widget \"{}/{}\" is not active", e.screen, e.widget));
    // The tap point comes from the widget's rectangle on the screen, so it needs both a
    // RectTransform and a canvas.
    auto* rect = widget->GetComponent<engine::RectTransform>();
    if (!rect || !rect->GetCanvas())
        return Error(e, fmt::format("click: \"{}/{}\" is not laid out on a canvas", e.screen, e.widget));
    const engine::Vector2 centre = rect->ScreenRect().Center();
    _engine.GetInput().QueuePointer(engine::PointerAction::Down, centre);
    // The centre is captured by value, so the release lands where the press did even if the widget
    // has moved or gone by then. A click on frame 40 presses on 40 and releases on 41.
    _queued[frame + 1].push_back([centre] { return engine::PointerEvent{engine::PointerAction::Up, centre}; });
}

void ScriptRunner::Shoot(const ScriptEvent& e, std::uint64_t frame) {
    // The hook may be empty, and then the shot is reported and skipped. When set, it turns angle
    // and strength into a list of event makers for the drag, or an error.
    auto& hook = ScriptHooks::Instance().Shoot;
    if (!hook) return Error(e, "shoot is not available: no player ball in this scene");
    auto drag = hook(e.angle, e.strength);
    if (!drag) return Error(e, "shoot: " + drag.Error());
    // The drag's events go out one per frame, beginning now: five of them started on frame 100
    // fall on frames 100 to 104.
    std::uint64_t at = frame;
    for (const auto& make : drag.Value()) {
        // The first event has to be sent directly. BeforeFrame() has already looked in _queued for
        // this frame, so an entry added under it now would never be picked up.
        if (at == frame) {
            const engine::PointerEvent p = make();
            _engine.GetInput().QueuePointer(p.action, p.position);
        } else {
            // The maker is copied, because the list it comes from ends with this call.
            _queued[at].push_back(make);
        }
        ++at;
    }
}
