/*
 * Feeds a recording back into the engine and compares the game's state at its checkpoints.
 * BeforeFrame and AfterFrame share the cursor _next: the first reads a frame's entry without
 * moving on, the second finds the same entry and steps past it. They must therefore be called in
 * that order around each frame. The first difference ends the comparing and becomes the summary.
 */
#include "app/SessionReplay.h"

#include "app/DesktopHost.h"
#include "engine/Engine.h"

#include <fmt/format.h>

namespace {

std::string Show(const nlohmann::ordered_json& v) {
    // The replace handler turns invalid UTF-8 into a replacement character; the default one would
    // throw while the error line is being built.
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "level is "7-2", recorded "7-1"; ball is {...}, recorded {...}"; empty when alike.
std::string Differences(const nlohmann::ordered_json& now, const nlohmann::ordered_json& recorded) {
    std::string out;
    auto add = [&](const std::string& key, const std::string& is, const std::string& was) {
        out += fmt::format("{}{} is {}, recorded {}", out.empty() ? "" : "; ", key, is, was);
    };
    // This pass finds changed and missing keys, the next one keys that only the game has now.
    // Recorded {"a":1,"b":2} against {"a":1,"b":3,"c":4} gives "b is 3, recorded 2; c is 4,
    // recorded nothing".
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        auto mine = now.find(it.key());
        if (mine == now.end()) add(it.key(), "missing", Show(it.value()));
        else if (*mine != it.value()) add(it.key(), Show(*mine), Show(it.value()));
    }
    for (auto it = now.begin(); it != now.end(); ++it)
        if (!recorded.contains(it.key())) add(it.key(), Show(it.value()), "nothing");
    return out;
}

}  // namespace

SessionReplay::SessionReplay(Recording recording, std::string source, engine::Engine& engine, DesktopHost* host)
    : _recording(std::move(recording)), _source(std::move(source)), _engine(engine), _host(host) {}

const RecordedFrame* SessionReplay::At(std::uint64_t frame) const {
    // Null when the entry at the cursor is for another frame or none are left; a frame without an
    // entry is normal.
    return _next < _recording.frames.size() && _recording.frames[_next].frame == frame ? &_recording.frames[_next] : nullptr;
}

void SessionReplay::BeforeFrame(std::uint64_t frame) {
    // Frames a late start skipped are fed now, in order (a replay always starts at frame 1).
    while (_next < _recording.frames.size() && _recording.frames[_next].frame < frame) ++_next;
    const RecordedFrame* f = At(frame);
    if (!f) return;
    engine::Input& input = _engine.GetInput();
    // Input and renderer get the same size, before this frame's pointer events are queued.
    if (f->screen) {
        input.SetScreenSize(f->screen->first, f->screen->second);
        _engine.GetRenderer().SetOutputSize(f->screen->first, f->screen->second);
    }
    for (const engine::PointerEvent& p : f->input) input.QueuePointer(p.action, p.position, p.pointer);
    for (const auto& w : f->wheel) input.QueueWheel(w.delta, w.position);
    if (f->back) input.QueueBack();
    for (const engine::HostMessage& m : f->messages) _engine.GetHost().Post(m);
    for (const auto& c : f->calls) {
        if (_host) _host->QueueCall(c.method, c.args);
        else _engine.GetHost().Call(c.method, c.args);
    }
}

void SessionReplay::AfterFrame(std::uint64_t frame) {
    if (_diverged) return;
    if (const RecordedFrame* f = At(frame)) {
        ++_next;
        if (f->check) {
            const std::string diff = Differences(Checkpoint(_engine), *f->check);
            if (!diff.empty()) {
                _diverged = true;
                _difference = fmt::format("{}: frame {} (line {}): the game is not as recorded: {}", _source, frame, f->line, diff);
                // Exit code 1 marks the failed replay; the return keeps this checkpoint out of
                // _matched.
                _engine.RequestQuit(1);
                return;
            }
            ++_matched;
        }
    }
    // Checked on frames without an entry too. A quit already requested is not requested again.
    if (frame >= _recording.LastFrame() && !_engine.QuitRequested()) _engine.RequestQuit();
}

std::string SessionReplay::Summary(std::uint64_t framesRun) const {
    if (_diverged) return _difference;
    std::string s = fmt::format("{}: {} frames replayed, {} checkpoints as recorded", _source, framesRun, _matched);
    if (!_recording.end) s += " (the recording has no end line: the session did not end cleanly)";
    else if (framesRun < *_recording.end) s += fmt::format(" (the session went on to frame {})", *_recording.end);
    return s;
}
