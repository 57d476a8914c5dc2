#include "game/economy/RandomHelper.h"

#include "engine/Engine.h"

#include <cstring>
#include <fstream>

#if defined(__linux__) || defined(__ANDROID__)
#include <sys/random.h>
#endif

int RandomHelper::GetRandomSeed() {
    // In a running game the engine's generator gives the seed, so a seeded run, a recording and
    // its replay pick alike (a player's window seeds that generator from the clock).
    if (engine::Engine* e = engine::Engine::Current()) {
        const std::uint32_t u = e->GetRandom().NextU32();
        int seed;
        std::memcpy(&seed, &u, sizeof seed);
        return seed;
    }
    unsigned char bytes[4] = {0, 0, 0, 0};
    bool ok = false;
#if defined(__linux__) || defined(__ANDROID__)
    ok = getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
#endif
    if (!ok) {
        std::ifstream urandom("/dev/urandom", std::ios::binary);
        ok = static_cast<bool>(urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes));
    }
    if (!ok) {
        // No system source at all: the standard library's (non-deterministic where it can be).
        std::random_device rd;
        const unsigned v = rd();
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    const std::uint32_t u = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    int seed;
    std::memcpy(&seed, &u, sizeof seed);
    return seed;
}

std::uint64_t RandomHelper::Below(std::mt19937_64& gen, std::uint64_t bound) {
    // Returns without drawing; a bound of 0 would otherwise divide by zero in the next step.
    if (bound <= 1) return 0;
    // Reject the top partial block so every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // limit is a multiple of bound: for 10 it ends in 610, and draws ending in 610 to 615 are
    // thrown again.
    std::uint64_t v;
    do v = gen();
    while (v >= limit);
    return v % bound;
}
