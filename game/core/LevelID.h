#pragma once
// LevelID: a big level (FirID, from 0; shown as FirID + 1) and a sub level (SecID, 1 to 5;
// always 1 in challenge mode).

#include <cstddef>
#include <functional>
#include <string>

struct LevelID {
    int FirID = 0;
    int SecID = 0;

    constexpr LevelID() = default;
    constexpr LevelID(int f, int s) : FirID(f), SecID(s) {}

    // "3-2"
    std::string ToString() const { return std::to_string(FirID) + "-" + std::to_string(SecID); }

    friend constexpr bool operator==(const LevelID&, const LevelID&) = default;
};

template <>
struct std::hash<LevelID> {
    std::size_t operator()(const LevelID& id) const noexcept {
        return std::hash<long long>()((static_cast<long long>(id.FirID) << 32) ^ static_cast<unsigned>(id.SecID));
    }
};
