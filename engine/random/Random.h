#pragma once
// Random: the engine's seeded generator. A headless run is reproducible from its seed.
//
// The mapping from raw bits to ranges is our own (std distributions differ between standard
// libraries), so the same seed gives the same numbers everywhere.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { SetSeed(seed); }

    void SetSeed(std::uint64_t seed);
    std::uint64_t Seed() const { return _seed; }

    // Float in [min, max], both ends included. Swapped bounds are accepted.
    float Range(float min, float max);
    // Integer in [min, max): the upper bound is excluded; answers min when max <= min.
    int Range(int min, int max);
    // Float in [0, 1].
    float Value();
    // Raw 32 random bits.
    std::uint32_t NextU32() { return static_cast<std::uint32_t>(_gen()); }
    // The bits NextU32 would answer next, drawing nothing: a cheap mark of the generator's
    // state (a replay compares it with the recording's).
    std::uint32_t PeekU32() const {
        std::mt19937 copy = _gen;
        return static_cast<std::uint32_t>(copy());
    }

private:
    std::uint64_t _seed = 1;
    std::mt19937 _gen;
};

}  // namespace engine
