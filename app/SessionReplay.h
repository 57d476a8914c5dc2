#pragma once
// SessionReplay: plays a Recording (--replay) into an engine built from its start, frame by
// frame: the pointer events, the back key, the screen size and what the script sent the host,
// each before its frame runs. After every recorded checkpoint's frame it compares the game's
// state with the recording's; the first difference is an error line naming the frame and what
// differed, and the game stops with exit 1. At the recording's last frame the game stops.

#include "app/Recording.h"

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

class DesktopHost;

class SessionReplay {
public:
    // `host` makes the recorded calls as the script did (null: the engine's host at once).
    SessionReplay(Recording recording, std::string source, engine::Engine& engine, DesktopHost* host);

    void BeforeFrame(std::uint64_t frame);
    void AfterFrame(std::uint64_t frame);

    const Recording& GetRecording() const { return _recording; }
    bool Diverged() const { return _diverged; }
    std::size_t ChecksMatched() const { return _matched; }
    // "replay FILE: 600 frames, 20 checkpoints as recorded" or what differed.
    std::string Summary(std::uint64_t framesRun) const;

private:
    const RecordedFrame* At(std::uint64_t frame) const;

    Recording _recording;
    std::string _source;
    engine::Engine& _engine;
    DesktopHost* _host;
    std::size_t _next = 0;  // first recorded frame not yet fed
    std::size_t _matched = 0;
    bool _diverged = false;
    std::string _difference;
};
