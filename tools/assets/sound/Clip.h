#pragma once
// A synthesised sound: float samples in [-1, 1], interleaved when stereo.

#include <cstddef>
#include <vector>

namespace sound {

struct Clip {
    int sampleRate = 22050;  // samples per second per channel
    int channels = 1;        // 1 mono, 2 stereo (interleaved left, right)
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

}  // namespace sound
