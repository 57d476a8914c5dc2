#pragma once
// SessionRecorder: writes --record, the session as a Recording (see Recording.h): the start
// (seed, screen, scene, the store as the game found it, the host's answers, the wall clock's
// start), then after every frame the pointer events the game applied, the back key, a new
// screen size, and every `kCheckEvery` frames a checkpoint of the game's state; the end line
// when the session ends.
// Whatever fed the input (the window, a script, the autoplayer) is recorded alike.

#include "app/JsonLinesFile.h"
#include "app/Recording.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

class SessionRecorder {
public:
    static constexpr std::uint64_t kCheckEvery = 30;

    // Writes the start line; the error names the file when it cannot be written.
    engine::Status Open(const std::string& path, const Recording& start);

    // What a script sends the host, as it is sent (before `frame` runs).
    void HostMessage(std::uint64_t frame, const engine::HostMessage& message);
    void HostCall(std::uint64_t frame, const std::string& method, const std::vector<engine::HostValue>& args);
    // After `frame` ran; `last` when no frame follows (the last one also gets a checkpoint, as
    // does a frame the game asked to quit in).
    void AfterFrame(engine::Engine& engine, std::uint64_t frame, bool last = false);
    // The end line; the error names the file when something could not be written.
    engine::Status Finish(std::uint64_t lastFrame);
    // The first line that could not be written (a full disk); ok while none.
    const engine::Status& Failure() const { return _out.Failure(); }

private:
    JsonLinesFile _out{"the recording"};
    int _width = 0, _height = 0;
    bool _finished = false;
};
