#include "engine/random/Random.h"

namespace engine {

void Random::SetSeed(std::uint64_t seed) {
    _seed = seed;
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    _gen.seed(seq);
}

float Random::Value() {
    // 24 bits give every float step of [0, 1]; dividing by 2^24 - 1 includes 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps the distribution even for any span.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do { r = NextU32(); } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

}  // namespace engine
