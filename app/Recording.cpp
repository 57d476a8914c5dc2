/*
 * Turns a recorded session from JSON lines into a Recording and back. Load reads the file and
 * hands its text to Parse, which sends the first line that is not blank to ReadStart and the later
 * ones to ReadFrameLine, and keeps one entry per frame number. Both readers answer an empty string
 * for a good line or the reason it is refused; Parse puts the source and line number in front of
 * the reason and stops there. RecordingStart and RecordingLine build lines of the same form for
 * writing, and Checkpoint collects the game state to compare.
 */
#include "app/Recording.h"

#include "app/DesktopHost.h"
#include "engine/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "game/economy/PlayerData.h"
#include "game/platform/TraceFields.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::json;

// The order follows the values of engine::PointerAction, because the table is used both ways:
// ActionName() takes the enum value as an index, and ReadFrameLine() casts the index it finds back
// to the enum. A change to one has to be made in the other.
constexpr std::string_view kActions[] = {"down", "move", "up"};

std::string_view ActionName(engine::PointerAction a) { return kActions[static_cast<int>(a)]; }

bool IsWhole(const Json& v, std::int64_t min, std::int64_t max) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
    return v.is_number_integer() && v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
}

bool IsFiniteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Reads one frame line; answers the reason it is not valid, or "".
std::string ReadFrameLine(const Json& j, RecordedFrame& f) {
    if (!j.is_object()) return "expected a JSON object";
    auto frame = j.find("frame");
    if (frame == j.end()) return "\"frame\" is missing";
    if (!IsWhole(*frame, 1, Recording::kMaxFrame)) return fmt::format("\"frame\" must be a whole number from 1 to {}", Recording::kMaxFrame);
    f.frame = frame->get<std::uint64_t>();
    int actions = 0;
    // The library keeps an object's keys sorted, so they are visited in alphabetical order, not as
    // written. Each key fills a field of its own, so the order decides just which error is
    // reported when a line has several.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // These keys are no actions of their own: text and to are read along with host, args along
        // with call. As they skip the count, {"frame": 5, "text": "x"} ends with no action and is
        // refused.
        if (key == "frame" || key == "text" || key == "to" || key == "args") continue;
        ++actions;
        if (key == "input") {
            if (!v.is_array() || v.empty()) return "\"input\" must be a list of pointer events";
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& e = v[i];
                const std::string where = fmt::format("\"input\" event {}", i + 1);
                if (!e.is_array() || e.size() < 3 || e.size() > 4 || !e[0].is_string())
                    return where + ": expected [\"down\"|\"move\"|\"up\", x, y] or [..., finger id]";
                engine::PointerEvent p;
                const auto name = e[0].get<std::string>();
                auto a = std::find(std::begin(kActions), std::end(kActions), name);
                if (a == std::end(kActions)) return where + ": \"" + name + "\" is not down, move or up";
                p.action = static_cast<engine::PointerAction>(a - std::begin(kActions));
                if (!IsFiniteNumber(e[1]) || !IsFiniteNumber(e[2])) return where + ": x and y must be finite numbers";
                p.position = {e[1].get<float>(), e[2].get<float>()};
                // An event of three elements keeps the pointer id that PointerEvent starts with.
                if (e.size() == 4) {
                    if (!IsWhole(e[3], std::numeric_limits<std::int64_t>::min() + 1, std::numeric_limits<std::int64_t>::max()))
                        return where + ": the finger id must be a whole number";
                    p.pointer = e[3].get<std::int64_t>();
                }
                f.input.push_back(p);
            }
        } else if (key == "wheel") {
            if (!v.is_array() || v.empty()) return "\"wheel\" must be a list of wheel turns";
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& e = v[i];
                if (!e.is_array() || e.size() != 4 || !IsFiniteNumber(e[0]) || !IsFiniteNumber(e[1]) || !IsFiniteNumber(e[2]) ||
                    !IsFiniteNumber(e[3]))
                    return fmt::format("\"wheel\" turn {}: expected [dx, dy, x, y], finite numbers", i + 1);
                f.wheel.push_back({{e[0].get<float>(), e[1].get<float>()}, {e[2].get<float>(), e[3].get<float>()}});
            }
        } else if (key == "back") {
            if (!(v.is_boolean() && v.get<bool>())) return "\"back\" must be true";
            f.back = true;
        } else if (key == "end") {
            // The key is just checked here, as RecordedFrame has no field for it; Parse() looks it
            // up again to set the recording's end.
            if (!(v.is_boolean() && v.get<bool>())) return "\"end\" must be true";
        } else if (key == "host") {
            if (!v.is_string() || v.get<std::string>().empty()) return "\"host\" must be a message name";
            engine::HostMessage m;
            m.method = v.get<std::string>();
            // Without text or to, the message keeps the defaults of HostMessage. A line carries
            // one host message, so a frame with three of them takes three lines, which Parse()
            // joins in file order.
            if (auto t = j.find("text"); t != j.end()) {
                if (!t->is_string()) return "\"text\" must be a string";
                m.text = t->get<std::string>();
            }
            if (auto to = j.find("to"); to != j.end()) {
                if (!to->is_string() || to->get<std::string>().empty()) return "\"to\" must be an object name";
                m.to = to->get<std::string>();
            }
            f.messages.push_back(std::move(m));
        } else if (key == "call") {
            if (!v.is_string() || v.get<std::string>().empty()) return "\"call\" must be a host method name";
            RecordedFrame::Call c;
            c.method = v.get<std::string>();
            if (auto args = j.find("args"); args != j.end()) {
                if (!args->is_array()) return "\"args\" must be a list";
                for (const Json& a : *args) {
                    // 3.0 is not an integer to the library and falls through to the error, as does
                    // 2147483648, one above the 32-bit range.
                    if (a.is_string()) c.args.emplace_back(a.get<std::string>());
                    else if (a.is_boolean()) c.args.emplace_back(a.get<bool>());
                    else if (IsWhole(a, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
                        c.args.emplace_back(a.get<int>());
                    else return "\"args\" holds strings, 32-bit integers and booleans only";
                }
            }
            f.calls.push_back(std::move(c));
        } else if (key == "screen") {
            if (!v.is_array() || v.size() != 2 || !IsWhole(v[0], 1, 16384) || !IsWhole(v[1], 1, 16384))
                return "\"screen\" must be [width, height], 1 to 16384 each";
            f.screen = std::pair{v[0].get<int>(), v[1].get<int>()};
        } else if (key == "check") {
            if (!v.is_object()) return "\"check\" must be an object";
            // The keys arrive here already sorted by name, not in the order in which Checkpoint()
            // sets them.
            f.check = nlohmann::ordered_json(v);
        } else {
            return "unknown key \"" + key + "\" (input, back, host, call, screen, check, end)";
        }
    }
    if (actions == 0) return "nothing in the line (input, back, host, call, screen, check or end)";
    return {};
}

std::string ReadStart(const Json& j, Recording& r) {
    if (!j.is_object() || !j.contains("recording")) return "the first line must be the recording's start ({\"recording\": 1, ...})";
    // Unknown keys are refused so that a misspelt optional one, such as "clok", is reported
    // instead of leaving the session without its clock.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static constexpr std::string_view kKeys[] = {"recording", "seed", "screen", "scene", "store", "host", "clock"};
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
            return "unknown key \"" + it.key() + "\" in the start (recording, seed, screen, scene, store, host, clock)";
    }
    // Indexing a const object needs the key to exist, which the first test of this function has
    // made sure of. The value is dumped as JSON, so a version that is not a number can be shown
    // too.
    if (j["recording"] != Recording::kVersion)
        return fmt::format("this is a recording of version {}; this game reads version {}", j["recording"].dump(),
                           Recording::kVersion);
    // value() returns a temporary, which the const reference keeps alive. A missing key gives
    // null, so absence, a negative number and a wrong type all end in the same message.
    const Json& seed = j.value("seed", Json());
    if (!seed.is_number_unsigned()) return "\"seed\" must be a whole number from 0";
    r.seed = seed.get<std::uint64_t>();
    const Json& screen = j.value("screen", Json());
    if (!screen.is_array() || screen.size() != 2 || !IsWhole(screen[0], 1, 16384) || !IsWhole(screen[1], 1, 16384))
        return "\"screen\" must be [width, height], 1 to 16384 each";
    r.screenWidth = screen[0].get<int>();
    r.screenHeight = screen[1].get<int>();
    // Without this key the recording keeps the scene it was constructed with.
    if (auto s = j.find("scene"); s != j.end()) {
        if (!s->is_string() || s->get<std::string>().empty()) return "\"scene\" must be a resource path";
        r.scene = s->get<std::string>();
    }
    // A missing store reads as an empty list, but a null one is refused.
    const Json& store = j.value("store", Json::array());
    if (!store.is_array()) return "\"store\" must be a list of {\"key\", \"type\", \"value\"}";
    for (std::size_t i = 0; i < store.size(); ++i) {
        const Json& e = store[i];
        const std::string where = fmt::format("\"store\" entry {}", i + 1);
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("type") || !e.contains("value"))
            return where + ": expected {\"key\": text, \"type\": \"int\"|\"float\"|\"string\", \"value\": ...}";
        engine::KeyValueStore::Entry entry;
        entry.key = e["key"].get<std::string>();
        const Json& type = e["type"];
        const Json& value = e["value"];
        // The declared type decides how the number is read. The value 4 fits both "int" and
        // "float", while 4.0 fits "float" only, since the library holds it as a floating-point
        // number. A type that is none of the three names ends in the error below.
        if (type == "int" && IsWhole(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())) {
            entry.type = engine::KeyValueStore::ValueType::Int;
            entry.intValue = value.get<std::int32_t>();
        } else if (type == "float" && IsFiniteNumber(value)) {
            entry.type = engine::KeyValueStore::ValueType::Float;
            entry.floatValue = value.get<float>();
        } else if (type == "string" && value.is_string()) {
            entry.type = engine::KeyValueStore::ValueType::String;
            entry.stringValue = value.get<std::string>();
        } else {
            return where + " (" + entry.key + "): the value does not fit its type (a 32-bit int, a finite float or a string)";
        }
        r.store.push_back(std::move(entry));
    }
    if (auto h = j.find("host"); h != j.end()) {
        // Null is accepted because RecordingStart() writes the key even when there are no answers
        // to store.
        if (!h->is_null() && !h->is_object()) return "\"host\" must be the desktop host's answers (an object) or null";
        r.host = *h;
    }
    if (auto c = j.find("clock"); c != j.end()) {
        // Both branches give a Result, so a value of the wrong type and a text that does not parse
        // are reported in one place.
        auto clock = c->is_string() ? engine::LocalDateTime::Parse(c->get<std::string>())
                                    : engine::Result<engine::LocalDateTime>::Fail("not a string");
        if (!clock) return "\"clock\": " + clock.Error();
        r.clock = clock.Value();
    }
    return {};
}

}  // namespace

// TraceFields fills the named fields first, then the wallet and the random number are added.
// Without a PlayerData singleton the diamond count is written as 0, so that key is present either
// way.
nlohmann::ordered_json Checkpoint(engine::Engine& engine) {
    nlohmann::ordered_json c;
    TraceFields::Instance().Fill(c, {"mode", "level", "state", "ball", "life", "targets", "hit"});
    const PlayerData* wallet = engine.GetSingletons().Find<PlayerData>();
    c["diamond"] = wallet ? wallet->Diamond() : 0;
    c["random"] = engine.GetRandom().PeekU32();
    return c;
}

// Without an end, as when a run was cut short, this is the frame of the last entry, or 0 when
// there are no entries. With one, the later of the two counts.
std::uint64_t Recording::LastFrame() const {
    std::uint64_t last = frames.empty() ? 0 : frames.back().frame;
    return end ? std::max(last, *end) : last;
}

// Works in one pass and gives up at the first bad line, so a caller gets a whole recording or an
// error, not a part of one.
engine::Result<Recording> Recording::Parse(std::string_view text, std::string_view source) {
    using R = engine::Result<Recording>;
    Recording r;
    std::size_t lineNo = 0, start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        // Blank lines are counted before they are skipped, so the number in a message is the one
        // an editor shows.
        ++lineNo;
        // Files with CRLF line ends are cut at the '\n', which leaves the '\r' on the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // ParseJson() is given the source and line number, so its error is passed on as it is,
        // unlike those of the two readers.
        auto parsed = engine::ParseJson(line, fmt::format("{}: line {}", source, lineNo));
        if (!parsed) return R::Fail(parsed.Error());
        const Json& j = parsed.Value();
        if (first) {
            if (auto err = ReadStart(j, r); !err.empty()) return R::Fail(fmt::format("{}: line {}: {}", source, lineNo, err));
            first = false;
            continue;
        }
        RecordedFrame f;
        f.line = lineNo;
        if (auto err = ReadFrameLine(j, f); !err.empty()) return R::Fail(fmt::format("{}: line {}: {}", source, lineNo, err));
        // The end has to be on the last line that is not blank: even another line for the same
        // frame is refused after it.
        if (r.end) return R::Fail(fmt::format("{}: line {}: nothing may follow the end (frame {})", source, lineNo, *r.end));
        // An equal frame number is allowed, as a frame may take several lines. After frame 40, 40
        // and 41 are accepted and 39 is not.
        if (!r.frames.empty() && f.frame < r.frames.back().frame)
            return R::Fail(fmt::format("{}: line {}: frame {} comes after frame {}", source, lineNo, f.frame, r.frames.back().frame));
        if (j.contains("end")) r.end = f.frame;
        // Frame numbers do not go down, so the last entry is the only one that can have the same
        // number. The merged entry keeps the line number of its first line.
        if (!r.frames.empty() && r.frames.back().frame == f.frame) {
            // A frame's lines are merged: its input, then what was sent and checked.
            RecordedFrame& same = r.frames.back();
            same.input.insert(same.input.end(), f.input.begin(), f.input.end());
            same.back = same.back || f.back;
            same.messages.insert(same.messages.end(), f.messages.begin(), f.messages.end());
            same.calls.insert(same.calls.end(), f.calls.begin(), f.calls.end());
            // A frame has room for one screen size and one check, so a later line's value replaces
            // an earlier one.
            if (f.screen) same.screen = f.screen;
            if (f.check) same.check = f.check;
        } else {
            // An end line with a new frame number is added as well, as an entry with nothing to
            // apply.
            r.frames.push_back(std::move(f));
        }
    }
    // The flag is still set when the text was empty or held blank lines only.
    if (first) return R::Fail(fmt::format("{}: the file is empty (a recording starts with {{\"recording\": 1, ...}})", source));
    return r;
}

engine::Result<Recording> Recording::Load(const std::string& path) {
    // A day of play records well under this.
    constexpr std::uintmax_t kMaxBytes = 4 * engine::kMaxInputFileBytes;
    // The limit is four times the usual one for input files. The path also serves as the source
    // named in Parse()'s messages.
    auto text = engine::ReadInputFile(path, kMaxBytes);
    if (!text) return engine::Result<Recording>::Fail(text.Error());
    return Parse(text.Value(), path);
}

// Must stay in step with ReadStart(): the keys written here have to be in its list, and the type
// names have to be those it compares with.
nlohmann::ordered_json RecordingStart(const Recording& r) {
    nlohmann::ordered_json j;
    j["recording"] = Recording::kVersion;
    j["seed"] = r.seed;
    j["screen"] = {r.screenWidth, r.screenHeight};
    j["scene"] = r.scene;
    nlohmann::ordered_json store = nlohmann::ordered_json::array();
    for (const auto& e : r.store) {
        nlohmann::ordered_json entry;
        entry["key"] = e.key;
        switch (e.type) {
            case engine::KeyValueStore::ValueType::Int: entry["type"] = "int"; entry["value"] = e.intValue; break;
            case engine::KeyValueStore::ValueType::Float: entry["type"] = "float"; entry["value"] = e.floatValue; break;
            case engine::KeyValueStore::ValueType::String: entry["type"] = "string"; entry["value"] = e.stringValue; break;
        }
        store.push_back(std::move(entry));
    }
    j["store"] = std::move(store);
    j["host"] = r.host;
    // The key is left out when there is no clock, because ReadStart() takes nothing but a string
    // for it.
    if (r.clock) j["clock"] = r.clock->ToString();
    return j;
}

// Writes input, wheel, back and screen. Messages, calls and the check are not part of this line
// and do not count as content, so a frame that holds just a call gives null.
nlohmann::ordered_json RecordingLine(const RecordedFrame& f) {
    nlohmann::ordered_json j;
    j["frame"] = f.frame;
    if (!f.input.empty()) {
        nlohmann::ordered_json input = nlohmann::ordered_json::array();
        for (const engine::PointerEvent& p : f.input) {
            nlohmann::ordered_json e = {ActionName(p.action), p.position.x, p.position.y};
            // The mouse's id is left out, which gives the short form of three elements.
            if (p.pointer != engine::kMousePointer) e.push_back(p.pointer);
            input.push_back(std::move(e));
        }
        j["input"] = std::move(input);
    }
    if (!f.wheel.empty()) {
        nlohmann::ordered_json wheel = nlohmann::ordered_json::array();
        for (const auto& w : f.wheel) wheel.push_back({w.delta.x, w.delta.y, w.position.x, w.position.y});
        j["wheel"] = std::move(wheel);
    }
    if (f.back) j["back"] = true;
    if (f.screen) j["screen"] = {f.screen->first, f.screen->second};
    // The frame number is set first in every case, so a size of 1 means that nothing else was
    // added.
    if (j.size() == 1) return nullptr;
    return j;
}
