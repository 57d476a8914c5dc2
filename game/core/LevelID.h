#pragma once
// LevelID: a big level (FirID, from 0; shown as FirID + 1) and a sub level (SecID, 1 to 5;
// always 1 in challenge mode). A plain value: the modifying operations change it in place and
// return the new value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

struct LevelID {
    // Sub levels per big level (the same number as Const::SmallLvCountPerLv, which is built on
    // this header and checked against it).
    static constexpr int SmallLvCount = 5;
    // The largest big level any operation here is meant for: up to it GetTotalCount and the
    // step past it still fit in 32 bits. Stored progress beyond it is not a real player's.
    static constexpr int MaxFirID = (std::numeric_limits<std::int32_t>::max() - SmallLvCount) / SmallLvCount - 1;

    int FirID = 0;
    int SecID = 0;

    constexpr LevelID() = default;
    constexpr LevelID(int f, int s) : FirID(f), SecID(s) {}

    constexpr LevelID SetID(int f, int s) {
        FirID = f;
        SecID = s;
        return *this;
    }

    // A running number of sub levels: 1-2 is 7 (used by the tutorial, key spawning and the
    // advertising thresholds).
    constexpr int GetTotalCount() const { return SecID + SmallLvCount * FirID; }

    constexpr LevelID AddFir() {
        ++FirID;
        return *this;
    }
    // 3-4 becomes 3-5, 3-5 becomes 4-1.
    constexpr LevelID AddSec() {
        if (SecID < SmallLvCount) {
            ++SecID;
        } else {
            ++FirID;
            SecID = 1;
        }
        return *this;
    }
    constexpr LevelID BackToSec1() {
        SecID = 1;
        return *this;
    }
    // What AddSec would make of this id, leaving it as it is.
    constexpr LevelID GetNextID() const {
        LevelID next = *this;
        return next.AddSec();
    }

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
