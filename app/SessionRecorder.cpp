/*
 * Writes a session out as JSON lines while it runs. Open writes the start line and keeps its
 * screen size, which AfterFrame later compares with the input's. Host messages and calls get lines
 * of their own when they are sent, so they come before the input line of their frame. Finish adds
 * the end line and closes the file.
 */
#include "app/SessionRecorder.h"

#include "app/DesktopHost.h"
#include "engine/Engine.h"

#include <cmath>

engine::Status SessionRecorder::Open(const std::string& path, const Recording& start) {
    if (auto opened = _out.Open(path); !opened) return opened;
    _width = start.screenWidth;
    _height = start.screenHeight;
    _out.Write(RecordingStart(start));
    return _out.Failure();
}

void SessionRecorder::HostMessage(std::uint64_t frame, const engine::HostMessage& message) {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["host"] = message.method;
    j["text"] = message.text;
    j["to"] = message.to;
    _out.Write(j);
}

void SessionRecorder::HostCall(std::uint64_t frame, const std::string& method, const std::vector<engine::HostValue>& args) {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["call"] = method;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : args) list.push_back(nlohmann::ordered_json(HostValueToJson(a)));
    j["args"] = std::move(list);
    _out.Write(j);
}

void SessionRecorder::AfterFrame(engine::Engine& engine, std::uint64_t frame, bool last) {
    if (!_out.IsOpen()) return;
    const engine::Input& input = engine.GetInput();
    RecordedFrame f;
    f.frame = frame;
    for (const engine::PointerEvent& p : input.AppliedEvents())
        if (std::isfinite(p.position.x) && std::isfinite(p.position.y)) f.input.push_back(p);  // the others did nothing
    f.wheel = input.AppliedWheelTurns();  // only finite turns are applied
    f.back = input.BackPressed();
    // The size the frame ran with (the window's events come before the frame).
    if (input.ScreenWidth() != _width || input.ScreenHeight() != _height) {
        _width = input.ScreenWidth();
        _height = input.ScreenHeight();
        // The new size is kept as well, so a resize from 540x960 to 720x1280 is recorded once, in
        // the first frame that ran with it.
        f.screen = std::pair{_width, _height};
    }
    if (auto line = RecordingLine(f); !line.is_null()) _out.Write(line);
    // With kCheckEvery at 30, a session whose last frame is 70 gets checkpoints at 30, 60 and 70.
    if (frame % kCheckEvery == 0 || last || engine.QuitRequested())
        _out.Write({{"frame", frame}, {"check", Checkpoint(engine)}});
}

engine::Status SessionRecorder::Finish(std::uint64_t lastFrame) {
    // A second call writes no second end line.
    if (!_out.IsOpen() || _finished) return _out.Failure();
    _finished = true;
    // Frames count from 1, so a session that ran none ends at 1, not 0.
    _out.Write({{"frame", std::max<std::uint64_t>(lastFrame, 1)}, {"end", true}});
    return _out.Close();
}
