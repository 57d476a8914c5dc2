#include "engine/time/Clock.h"

#include <algorithm>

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

}  // namespace engine
