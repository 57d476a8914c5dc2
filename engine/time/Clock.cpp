#include "engine/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

void Clock::BeginFrame(double deltaTime) {
    if (!(deltaTime >= 0)) deltaTime = 0;  // NaN or negative: a frame of no time
    ++_frame;
    _time += deltaTime;
    _deltaTime = deltaTime;
    _accumulator += deltaTime;
}

int Clock::TakeFixedSteps() {
    // A tiny epsilon keeps 0.02 + 0.02 + ... from missing a step through rounding.
    const double eps = 1e-9;
    int steps = static_cast<int>((_accumulator + eps) / kFixedDeltaTime);
    _accumulator -= steps * kFixedDeltaTime;
    if (_accumulator < 0) _accumulator = 0;
    if (steps > kMaxFixedStepsPerFrame) steps = kMaxFixedStepsPerFrame;
    return steps;
}

void Clock::BeginFixedStep() {
    ++_fixedSteps;
    _fixedTime = static_cast<double>(_fixedSteps) * kFixedDeltaTime;
    _inFixedStep = true;
}

void Clock::SetWallStart(const LocalDateTime& start) {
    _wallStart = start;
    _wallStartGameTime = _time;
}

LocalDateTime Clock::SystemLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            std::min(local.tm_sec, 59)};  // a leap second reads as :59
}

LocalDateTime Clock::LocalNow() const {
    if (!_wallStart) return SystemLocalNow();
    // Sums of 1/60 s frames fall a hair short of whole seconds: a microsecond's tolerance puts
    // the 60th frame on the next second.
    const double passed = std::max(0.0, _time - _wallStartGameTime) + 1e-6;
    return LocalDateTime::FromSeconds(_wallStart->ToSeconds() + static_cast<std::int64_t>(std::floor(passed)));
}

std::int64_t Clock::UtcMilliseconds() const {
    if (!_wallStart)
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const LocalDateTime now = LocalNow();
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    const double passed = std::max(0.0, _time - _wallStartGameTime);
    const auto ms = static_cast<std::int64_t>(std::fmod(passed, 1.0) * 1000.0);
    return static_cast<std::int64_t>(t) * 1000 + ms;
}

}  // namespace engine
