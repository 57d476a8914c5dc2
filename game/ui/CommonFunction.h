#pragma once
// CommonFunction: helpers several screens share: host configuration values, list and text
// conversions, the UI hit test and trail clearing. All static; they reach the running engine.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

class CommonFunction {
public:
    // The host's integer setting `key` ("GetConfigInt"); an answer of 0 (or none) gives
    // `defaultValue`, any other answer is returned unchanged.
    static int GetInlandValue(std::string_view key, int defaultValue);
    // The host's boolean setting `key` ("GetConfigBoolean") as answered; `defaultValue` only
    // when the host gives no boolean answer at all.
    static bool GetInlandValue_Boolean(std::string_view key, bool defaultValue);

    // Each number in decimal followed by `factor`: {1, 2} and ',' give "1,2,".
    static std::string ListToString(const std::vector<int>& list, char factor);
    static std::string ListToString(const std::vector<std::uint32_t>& list, char factor);
    // Splits at every `factor`; an empty last piece (only that one) is dropped. "" gives {}.
    static std::vector<std::string> ToStringList(std::string_view str, char factor);
    // ToStringList, then every non-empty piece as a decimal number. A piece that is not one (or
    // does not fit) is an error naming the piece and its position.
    static engine::Result<std::vector<int>> ToIntList(std::string_view str, char factor);
    static engine::Result<std::vector<std::uint32_t>> ToUintList(std::string_view str, char factor);

    // Whether the current pointer position is over a UI element that takes pointer hits.
    static bool IsTouchedGUIObjects();

    // Forgets the drawn trail of every trail renderer and the particles of every particle
    // system on `trans` and on its active children (an inactive child and everything under it
    // are left alone), so a ball that is put somewhere else leaves no streak across the level.
    static void ClearTrailEffect(engine::Transform& trans);
};
