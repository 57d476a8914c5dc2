#pragma once
// RandomHelper: the weighted pick of distinct entries.
//
// GetRandomList(list, count):
//   - count <= 0 or count >= list size: the list as it is, same order, nothing drawn;
//   - otherwise every entry i scores Weight_i + r_i + 1 with r_i uniform in 0..total-1, where
//     total = sum of (Weight + 1); the `count` best scores win, best first (ties in no set order).
// The weight is a head start added to a draw over the whole total, not a probability
// proportional to it. Each pick seeds its own generator from GetRandomSeed unless a seed is
// given.
//
// T is an IRandomObject, or a pointer (raw or smart) to one.

#include "game/economy/IRandomObject.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

class RandomHelper {
public:
    // A signed 32-bit seed: the next draw of the running engine's generator (so seeded runs and
    // replays repeat their picks), or, with no engine, four bytes of the operating system's
    // cryptographic random source, little-endian.
    static int GetRandomSeed();

    template <typename T>
    static std::vector<T> GetRandomList(const std::vector<T>& list, int count) {
        return GetRandomList(list, count, GetRandomSeed());
    }
    // The same with a given seed (reproducible picks for tests and tools).
    template <typename T>
    static std::vector<T> GetRandomList(const std::vector<T>& list, int count, int seed);
    // A missing list gives a missing result.
    template <typename T>
    static std::optional<std::vector<T>> GetRandomList(const std::vector<T>* list, int count) {
        if (!list) return std::nullopt;
        return GetRandomList(*list, count);
    }

    template <typename T>
    static int WeightOf(const T& item) {
        if constexpr (std::is_pointer_v<T>) return item ? item->Weight() : 0;
        else if constexpr (requires { item.get(); }) return item ? item->Weight() : 0;
        else return item.Weight();
    }

    // Uniform in [0, bound) without modulo bias; bound >= 1.
    static std::uint64_t Below(std::mt19937_64& gen, std::uint64_t bound);
};

template <typename T>
std::vector<T> RandomHelper::GetRandomList(const std::vector<T>& list, int count, int seed) {
    if (count <= 0 || static_cast<std::size_t>(count) >= list.size()) return list;
    // 64-bit sums: weights come from tables, and a large or negative one must not wrap.
    std::int64_t total = 0;
    for (const T& item : list) total += static_cast<std::int64_t>(WeightOf(item)) + 1;
    const std::uint64_t range = total > 0 ? static_cast<std::uint64_t>(total) : 1;
    std::mt19937_64 gen(static_cast<std::uint32_t>(seed));
    std::vector<std::pair<std::int64_t, std::size_t>> scored;
    scored.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int64_t r = static_cast<std::int64_t>(Below(gen, range));
        scored.emplace_back(static_cast<std::int64_t>(WeightOf(list[i])) + r + 1, i);
    }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(list[scored[static_cast<std::size_t>(i)].second]);
    return out;
}
