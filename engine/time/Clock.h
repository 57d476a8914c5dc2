#pragma once
// Clock: game time, frame time and the fixed step.
//
// Game time is the sum of frame times (seconds) and does not change within a frame. Every mode
// (window, headless, the level solver, a replay) runs the game in frames of `kFrameTime`, so
// the same inputs give the same game whatever the display does. The fixed step is 0.02 s; a
// frame consumes its accumulated time in at most `kMaxFixedStepsPerFrame` steps, dropping the
// rest so a slow frame cannot spiral.
//
// Wall time: the date and time of day on the player's device, which the daily counts read
// ("today"). It is the device's clock unless the host sets the moment the run starts at
// (SetWallStart: the desktop host's "now", `--now`, a replay's start); from that moment it runs
// with game time, so a headless run sees the same dates every time, and a scenario can start
// ten seconds before midnight and cross it. This is the one place the game reads the time of
// day from.

#include "engine/time/LocalDateTime.h"

#include <cstdint>
#include <optional>

namespace engine {

class Clock {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;  // seconds of game time in one frame
    static constexpr double kFixedDeltaTime = 0.02;   // seconds
    static constexpr int kMaxFixedStepsPerFrame = 5;

    // Game time at the start of this frame, seconds.
    float Time() const { return static_cast<float>(_time); }
    double TimePrecise() const { return _time; }
    // Length of this frame, seconds.
    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float FixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
    // Game time of the fixed step in progress (or the last one), seconds.
    float FixedTime() const { return static_cast<float>(_fixedTime); }
    // Frames begun so far; the first frame is 1.
    std::uint64_t FrameCount() const { return _frame; }
    // Fixed steps run so far.
    std::uint64_t FixedStepCount() const { return _fixedSteps; }
    bool InFixedStep() const { return _inFixedStep; }

    // Requested frame rate (frames per second; -1 means the platform default). Headless runs
    // ignore it and use their fixed frame time.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Drops the time gathered toward the next fixed step, so the fixed steps from here on fall
    // on the frames they fall on from the start of a run (with 1/60 s frames: none in the next
    // frame, one in each of the five after it, and so on). Called between frames' fixed steps
    // by what must play the same whenever it starts (a level's play); drops less than a step.
    void RealignFixedSteps() { _accumulator = 0; }

    // --- wall time ----------------------------------------------------------------------------
    // From now on the wall clock reads `start` plus the game time passed since this call.
    void SetWallStart(const LocalDateTime& start);
    // The moment set by SetWallStart, if any (the device's clock otherwise).
    std::optional<LocalDateTime> WallStart() const { return _wallStart; }
    // The device's local date and time now, to the second.
    LocalDateTime LocalNow() const;
    // Milliseconds since 1970-01-01 UTC now (a set start is read on the device's time zone).
    std::int64_t UtcMilliseconds() const;
    // The device's clock, whatever was set (for pinning a run's start to it).
    static LocalDateTime SystemLocalNow();

    // Driven by the engine's frame loop.
    void BeginFrame(double deltaTime);
    // Number of fixed steps this frame must run (consumes the accumulator).
    int TakeFixedSteps();
    void BeginFixedStep();
    void EndFixedStep() { _inFixedStep = false; }

private:
    double _time = 0;
    double _deltaTime = 0;
    double _accumulator = 0;
    double _fixedTime = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _fixedSteps = 0;
    bool _inFixedStep = false;
    int _targetFrameRate = -1;
    std::optional<LocalDateTime> _wallStart;
    double _wallStartGameTime = 0;  // game time when the start was set
};

}  // namespace engine
