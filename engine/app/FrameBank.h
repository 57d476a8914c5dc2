#pragma once
// FrameBank: the real time of a presenting loop (the window's, the browser page's) banked into
// whole game frames of Clock::kFrameTime. A present a little early (a quarter frame) still runs
// its frame, so a display of the game's rate keeps it despite its jitter, and the bank carries
// the difference, so the game keeps the real rate on average. A stall runs at most
// kMaxFramesPerPresent frames and drops the rest.

#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

class FrameBank {
public:
    static constexpr int kMaxFramesPerPresent = 5;

    // The first present has its frame at once.
    void Start() { _banked = Clock::kFrameTime; }
    // Banks `elapsed` real seconds (counted within 0..1) and answers the frames due now.
    int Take(double elapsed) {
        _banked += std::clamp(elapsed, 0.0, 1.0);
        constexpr double kEarly = Clock::kFrameTime * 0.25;
        int due = 0;
        while (_banked >= Clock::kFrameTime - kEarly && due < kMaxFramesPerPresent) {
            _banked -= Clock::kFrameTime;
            ++due;
        }
        if (due == kMaxFramesPerPresent) _banked = std::min(_banked, 0.0);  // a stall: the rest is dropped
        return due;
    }
    // Real time banked towards the next frame, seconds (below a frame after Take).
    double Banked() const { return _banked; }

private:
    double _banked = 0;
};

}  // namespace engine
