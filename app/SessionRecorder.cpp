#include "app/SessionRecorder.h"

#include "app/DesktopHost.h"
#include "engine/Engine.h"

#include <cmath>

engine::Status SessionRecorder::Open(const std::string& path, const Recording& start) {
    _path = path;
    _out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_out) return engine::Status::Fail(path + ": the recording cannot be written");
    _width = start.screenWidth;
    _height = start.screenHeight;
    Write(RecordingStart(start));
    _out.flush();
    if (!_out) return engine::Status::Fail(path + ": the recording cannot be written");
    return {};
}

void SessionRecorder::Write(const nlohmann::ordered_json& line) {
    if (!_out.is_open()) return;
    _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void SessionRecorder::HostMessage(std::uint64_t frame, const engine::HostMessage& message) {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["host"] = message.method;
    j["text"] = message.text;
    j["to"] = message.to;
    Write(j);
}

void SessionRecorder::HostCall(std::uint64_t frame, const std::string& method, const std::vector<engine::HostValue>& args) {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["call"] = method;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : args) list.push_back(nlohmann::ordered_json(HostValueToJson(a)));
    j["args"] = std::move(list);
    Write(j);
}

void SessionRecorder::AfterFrame(engine::Engine& engine, std::uint64_t frame, bool last) {
    if (!_out.is_open()) return;
    const engine::Input& input = engine.GetInput();
    RecordedFrame f;
    f.frame = frame;
    for (const engine::PointerEvent& p : input.AppliedEvents())
        if (std::isfinite(p.position.x) && std::isfinite(p.position.y)) f.input.push_back(p);  // the others did nothing
    f.back = input.BackPressed();
    // The size the frame ran with (the window's events come before the frame).
    if (input.ScreenWidth() != _width || input.ScreenHeight() != _height) {
        _width = input.ScreenWidth();
        _height = input.ScreenHeight();
        f.screen = std::pair{_width, _height};
    }
    if (auto line = RecordingLine(f); !line.is_null()) Write(line);
    if (frame % kCheckEvery == 0 || last || engine.QuitRequested()) {
        Write({{"frame", frame}, {"check", Checkpoint(engine)}});
        _out.flush();
    }
}

engine::Status SessionRecorder::Finish(std::uint64_t lastFrame) {
    if (!_out.is_open() || _finished) return {};
    _finished = true;
    Write({{"frame", std::max<std::uint64_t>(lastFrame, 1)}, {"end", true}});
    _out.flush();
    const bool ok = static_cast<bool>(_out);
    _out.close();
    if (!ok || _out.fail()) return engine::Status::Fail(_path + ": the recording could not be written whole (disk full?)");
    return {};
}
